#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {
class File;
}

namespace iozelvark {

// Text operations on recordings and their ASCII exports.
class DatFileText {
public:
    // The part of path after its last "\" or "/"; the whole path when it holds neither.
    static QString shortFileName(const QString& path);

    // The export of a recording: "<tracePath>.dat", and that name as the file system takes it.
    static QString datPathOf(const QString& tracePath);
    static std::string datFileOf(const QString& tracePath);
    // The short name as the export's header line: ANSI (Latin-1) bytes.
    static std::string shortNameText(const QString& path);

    // The byte offset of the first data row of the recording's existing export, or -1 when
    // the file is missing or its header does not end within its first 1,024 bytes.
    static std::int32_t findDatDataStart(const QString& tracePath);

    // Overwrites the file from the first byte of line `line` (counted from 0) with text, leaving
    // every byte after the text as it was. False when the file ends first; line 0 never matches.
    static bool writeAtLine(platform::File& file, int line, std::string_view text);
};

}  // namespace iozelvark
