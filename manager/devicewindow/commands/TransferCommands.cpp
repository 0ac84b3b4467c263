/*
 * Starts or stops two kinds of transfer according to the state of their tool when the command
 * runs. A download goes through the fleet, and the tool's caption is switched to name what the
 * next click will do. A text export goes to this window's engine, also in all-devices mode, and
 * asks first when the output file already exists.
 */
#include "manager/devicewindow/commands/TransferCommands.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/commands/CommandKey.h"
#include "manager/devicewindow/panes/InfoBanner.h"
#include "manager/devicewindow/toolbars/QuietPress.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/browser/ModuleBrowser.h"
#include "platform/sync/PumpUntil.h"

#include <QFileInfo>

namespace devicewindow {

namespace {

constexpr std::int32_t kWaitSeconds = 5;
constexpr std::int32_t kAbortExport = 2;

}  // namespace

void TransferCommands::download()
{
    shell::Tool& tool = tools_.tool(QStringLiteral("ID_Import"));
    if (tool.isPressed()) {
        tool.setCaption(QStringLiteral("Abort"));
        // List indexes start at 0 and the site numbers sent start at 1, so the first entry goes
        // out as site 1.
        const int site = tools_.tool(QStringLiteral("ID_SiteNumber")).index() + 1;
        context_.fleet.startDownload(commandKey(context_.globals, state_), true, site);
    } else {
        tool.setCaption(QStringLiteral("Import"));
        context_.fleet.startDownload(commandKey(context_.globals, state_), false, 0);
    }
}

void TransferCommands::exportText()
{
    // The export's file name is derived from nameFile, so without a recording there is nothing to
    // write.
    if (state_.nameFile.isEmpty())
        return;
    if (tools_.tool(QStringLiteral("ID_ExportFile")).isPressed())
        startExport();
    else
        engine_.aborting(kAbortExport);
}

void TransferCommands::startExport()
{
    // The ending is added, not exchanged: "run1.x" becomes "run1.x.dat".
    const QString target = state_.nameFile + QStringLiteral(".dat");
    if (QFileInfo::exists(target) && !mayOverwrite(target)) {
        // After a refusal the tool must come up quietly: a release seen as a click would reach
        // exportText and send the engine an abort.
        pressQuietly(tools_, state_.enableKeys, QStringLiteral("ID_ExportFile"), false);
        return;
    }
    banner_.setInfoLabel(context_.messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral(" ..."),
        static_cast<std::uint32_t>(config_().block2.display.infoColour), kWaitSeconds);
    // Lets waiting events run once, so the banner can appear before the export begins.
    platform::pumpOnce();
    engine_.exportTRC2DAT(QString(), 0, -1);
}

bool TransferCommands::mayOverwrite(const QString& target) const
{
    const QString question = QStringLiteral("Overwrite:\r\n\r\n\"") + shell::ModuleBrowser::getFileName(target)
                             + QStringLiteral("\" ?\t\r\n");
    // Any answer other than Yes keeps the existing file.
    return context_.prompter.ask(shell::Prompter::Icon::Question, context_.version.product, question,
               shell::Prompter::Buttons::YesNo)
           == shell::Prompter::Answer::Yes;
}

}  // namespace devicewindow
