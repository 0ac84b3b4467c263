#pragma once

#include <QString>

#include <functional>

namespace shell {
class ToolSet;
struct DeviceConfig;
}  // namespace shell

namespace devicewindow {

class WindowEnginePort;
class InfoBanner;
struct DeviceWindowContext;
struct WindowState;

// The toolbar commands that move recordings: the download of a site from the instrument's
// memory and the text export of the recording shown, each started by pressing and aborted by
// releasing its tool.
class TransferCommands {
public:
    // config is the bound configuration, whose information colour the banner takes.
    TransferCommands(WindowState& state, shell::ToolSet& tools, WindowEnginePort& engine, const DeviceWindowContext& context,
        InfoBanner& banner, std::function<shell::DeviceConfig&()> config)
        : state_(state), tools_(tools), engine_(engine), context_(context), banner_(banner), config_(std::move(config))
    {
    }

    void download();
    void exportText();

private:
    void startExport();
    // The operator's yes to replacing an existing text export.
    bool mayOverwrite(const QString& target) const;

    WindowState& state_;
    shell::ToolSet& tools_;
    WindowEnginePort& engine_;
    const DeviceWindowContext& context_;
    InfoBanner& banner_;
    std::function<shell::DeviceConfig&()> config_;
};

}  // namespace devicewindow
