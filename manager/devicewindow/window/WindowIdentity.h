#pragma once

#include <QString>

namespace devicewindow {

class FormPlotter;

// Who the window is: its key, title, alias, site and data folder.
class WindowIdentity {
public:
    // Bit values of the settings' file naming flags.
    static constexpr int kShortNaming = 1;
    static constexpr int kAliasIsSerial = 2;

    explicit WindowIdentity(FormPlotter& form) : form_(form) {}

    void setSerialNumber(const QString& serial);
    QString getSerialNumber() const;
    void setAlias(const QString& alias);
    QString getAlias() const;
    void setSite(const QString& site);
    // An empty folder becomes the program's "Files" folder, also for the caller.
    void setPathFile(QString& path);

    bool hasOption(int bit) const;

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
