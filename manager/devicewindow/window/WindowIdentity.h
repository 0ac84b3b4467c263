#pragma once

#include <QString>

#include <functional>

namespace shell {
struct DeviceConfig;
}

namespace devicewindow {

class WindowEnginePort;
struct DeviceWindowContext;
struct WindowState;

// Who the window is: its key, title, alias, site and data folder.
class WindowIdentity {
public:
    // Bit values of the settings' file naming flags.
    static constexpr int kShortNaming = 1;
    static constexpr int kAliasIsSerial = 2;

    // boundConfig answers the window's configuration slot; showTitle puts the title on its frame.
    WindowIdentity(WindowState& state, const DeviceWindowContext& context, WindowEnginePort& engine,
        std::function<shell::DeviceConfig&()> boundConfig, std::function<void(const QString&)> showTitle);

    void setSerialNumber(const QString& serial);
    QString getSerialNumber() const;
    void setAlias(const QString& alias);
    QString getAlias() const;
    void setSite(const QString& site);
    // An empty folder becomes the program's "Files" folder, also for the caller.
    void setPathFile(QString& path);

    bool hasOption(int bit) const;

    // A log line of the window: its key, then the text. An instrument's key comes padded with
    // blanks; a file window's number, or a serial that fills the key, would run into the text.
    static QString logLine(const QString& key, const QString& text)
    {
        return key.endsWith(u' ') ? key + text : key + QStringLiteral(": ") + text;
    }

private:
    WindowState& state_;
    const DeviceWindowContext& context_;
    WindowEnginePort& engine_;
    std::function<shell::DeviceConfig&()> boundConfig_;
    std::function<void(const QString&)> showTitle_;
};

}  // namespace devicewindow
