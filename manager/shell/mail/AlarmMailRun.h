#pragma once

namespace shell {

class MainFramePort;
struct IniSettings;
struct MailMessage;

// An alarm run with e-mail on begins: the shared mail record takes the addresses of the
// settings, with nothing left of an earlier e-mail, and the e-mail timing starts over.
class AlarmMailRun {
public:
    static void start(MailMessage& message, const IniSettings& settings, MainFramePort& mainFrame);
};

}  // namespace shell
