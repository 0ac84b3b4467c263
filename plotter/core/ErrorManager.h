#pragma once

#include <QString>

#include <cstdint>

namespace plotter {

// Builds and throws every error a plotter member reports, as platform::dispatch::DispatchError,
// so that typed and late-bound callers catch the same object.
class ErrorManager {
public:
    static constexpr uint32_t kInvalidPropertyValue = 0x800A017C;
    static constexpr uint32_t kInvalidProcedureCall = 0x800A0005;
    static constexpr uint32_t kOverflow = 0x800A0006;
    static constexpr uint32_t kOutOfMemory = 0x800A0007;

    explicit ErrorManager(QString className);

    [[noreturn]] void propertyError(const QString& property, const QString& text) const;
    [[noreturn]] void methodError(const QString& method, const QString& text) const;
    [[noreturn]] void methodMemoryError(const QString& method) const;
    [[noreturn]] void methodOverflowError(const QString& method, const QString& text) const;

private:
    QString sourceLine(const QString& memberKind, const QString& member) const;
    [[noreturn]] static void raise(uint32_t code, const QString& source, const QString& text);

    QString className_;
};

}  // namespace plotter
