#pragma once

#include <QString>

namespace shell {

class LogSink;
struct IniSettings;

// The window pictures that go with the alarm e-mails: taken only while an e-mail can still
// carry them, and removed once one has, so that a long alarm run does not fill the disk.
class MailPictures {
public:
    // "picture" in the mail options and alarm e-mail on; a failed send switches it off.
    static bool wanted(const IniSettings& settings);
    // Removes the pictures among the attachments ("a;b;...") that a sent e-mail carried: only
    // JPEG files below the picture folder, so the all-alarms file and anything else attached
    // stay. A picture that cannot be removed is logged.
    static void removeSent(const QString& attachments, const QString& pictureFolder, LogSink& log);
};

}  // namespace shell
