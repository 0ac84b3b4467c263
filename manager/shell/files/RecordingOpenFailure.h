#pragma once

#include <QString>

#include <cstdint>

namespace shell {

// Why a recording did not open, in the operator's words. The window's result number alone does
// not say which file failed nor what is wrong with it; the file itself does: it cannot be read,
// it is shorter than a recording's header, its header is not one this system writes or reads, or
// it ends before its samples begin.
class RecordingOpenFailure {
public:
    // "File error (#n)." as it stood, then the file in quotes and, where the file shows it, why.
    static QString message(std::int32_t result, const QString& path);
    // The reason alone, as the rest of a sentence about the file; empty when the file shows none.
    static QString reason(std::int32_t result, const QString& path);
};

}  // namespace shell
