#pragma once

#include <QDateTime>
#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class QMdiSubWindow;

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class InfoBanner;
class WindowEnginePort;
class WindowFrame;
struct DeviceWindowContext;
struct WindowState;

// A picture of the window with the date in its caption: a bitmap that each picture of the window
// replaces and a dated JPEG beside it, in the site's folder under the picture folder. The list of
// the JPEGs written lives as long as the program.
class WindowSnapshot {
public:
    // The window's pieces it pictures, and its banner for a failure.
    struct Parts {
        WindowFrame& frame;
        InfoBanner& banner;
        std::function<QMdiSubWindow&()> subWindow;
        std::function<shell::DeviceConfig&()> config;
    };

    WindowSnapshot(WindowState& state, const shell::ToolSet& tools, WindowEnginePort& engine,
        const DeviceWindowContext& context, Parts parts)
        : state_(state), tools_(tools), engine_(engine), context_(context), parts_(std::move(parts))
    {
    }

    // The JPEG written, "" when none was. A call while a picture is being taken does nothing.
    QString Snapshot();
    const QString& lastImage() const { return lastImage_; }
    // Every JPEG written, ";"-joined in order.
    const QString& allImages() const { return allImages_; }

private:
    QImage takePicture();
    QString save(const QImage& picture, const QDateTime& now);
    // The folder of the pictures, made level by level; none when one cannot be made.
    std::optional<QString> ensurePictureFolder();
    void record(const QString& jpeg);
    void reportFailure(const QString& path, const QString& error);
    // The caption and the plotter as they were.
    void restore(const QString& caption, int plotterHeight);

    WindowState& state_;
    const shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    Parts parts_;
    bool idle_ = true;
    QString lastBitmap_;
    QString lastImage_;
    QString allImages_;
};

}  // namespace devicewindow
