#pragma once

#include <cstdint>
#include <span>

namespace shell {
struct IniSettings;
}

namespace alarms {

class MailTab;
class MailVerification;

// The e-mail settings in and out of the tab "Send e-Mail". Alarm e-mail stays on only with a
// verified sender address.
class MailSettings {
public:
    MailSettings(MailTab& tab, MailVerification& verification, shell::IniSettings& settings);

    void restore();
    // Everything but the codes, which follow once the folders are handed over.
    void applyFields();
    void applyCodes();

    // The position of the first value equal to value; 0 when none is.
    static int findComboIndex(std::int32_t value, std::span<const float> values);

private:
    void restoreFlags();
    void restoreAddresses();
    void applyFlags();
    void applyAddresses();

    MailTab& tab_;
    MailVerification& verification_;
    shell::IniSettings& settings_;
};

}  // namespace alarms
