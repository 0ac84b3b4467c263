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
    // The serial as a name: trimmed, every "/" as "-".
    static QString serialAsName(const QString& serial);
    // "ID_Win01" .. "ID_Win12".
    static QString mainToolKey(int indexPlot);

private:
    FormPlotter& form_;
};

}  // namespace devicewindow
