#pragma once

#include <QString>

#include <cstdint>
#include <stdexcept>

namespace platform::dispatch {

// A standard failure of late-bound calls: its HRESULT-style code and the text callers know.
struct StandardError {
    std::uint32_t code;
    const char* description;
};

inline constexpr StandardError kMemberNotFound{0x80020003, "Member not found."};
inline constexpr StandardError kTypeMismatch{0x80020005, "Type mismatch."};
inline constexpr StandardError kUnknownName{0x80020006, "Unknown name."};
inline constexpr StandardError kBadParamCount{0x8002000E, "Invalid number of parameters."};
inline constexpr StandardError kSetNotSupported{0x800A017F, "'Set' not supported (read-only property)"};
inline constexpr StandardError kGetNotSupported{0x800A018A, "'Get' not supported (write-only property)"};
inline constexpr StandardError kNotImplemented{0x80004001, "Not implemented."};

// The one exception a control's members throw at a late-bound caller: the code, the source
// (who raised it) and the exact description, which is also what().
class DispatchError : public std::runtime_error {
public:
    DispatchError(std::uint32_t code, const QString& source, const QString& description);
    DispatchError(const StandardError& error, const QString& source);
    ~DispatchError() override;

    std::uint32_t code() const { return code_; }
    // The error number a late-bound caller sees: the low 16 bits of the code.
    int number() const { return static_cast<int>(code_ & 0xFFFF); }
    const QString& source() const { return source_; }
    const QString& description() const { return description_; }

private:
    std::uint32_t code_;
    QString source_;
    QString description_;
};

}  // namespace platform::dispatch
