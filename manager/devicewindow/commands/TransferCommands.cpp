#include "manager/devicewindow/commands/TransferCommands.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/messages/Prompter.h"
#include "manager/shell/browser/ModuleBrowser.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace devicewindow {

namespace {

constexpr std::int32_t kWaitSeconds = 5;
constexpr std::int32_t kAbortExport = 2;

}  // namespace

void TransferCommands::download()
{
    shell::Tool& tool = form_.tools().tool(QStringLiteral("ID_Import"));
    if (tool.isPressed()) {
        tool.setCaption(QStringLiteral("Abort"));
        const int site = form_.tools().tool(QStringLiteral("ID_SiteNumber")).index() + 1;
        form_.context().fleet.startDownload(form_.commandKey(), true, site);
    } else {
        tool.setCaption(QStringLiteral("Import"));
        form_.context().fleet.startDownload(form_.commandKey(), false, 0);
    }
}

void TransferCommands::exportText()
{
    if (form_.state().nameFile.isEmpty())
        return;
    if (form_.tools().tool(QStringLiteral("ID_ExportFile")).isPressed())
        startExport();
    else
        form_.engine().aborting(kAbortExport);
}

void TransferCommands::startExport()
{
    const QString target = form_.state().nameFile + QStringLiteral(".dat");
    if (QFileInfo::exists(target) && !mayOverwrite(target)) {
        form_.setPressedQuietly(QStringLiteral("ID_ExportFile"), false);
        return;
    }
    form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kPleaseWait) + QStringLiteral(" ..."), form_.infoColour(),
        kWaitSeconds);
    QCoreApplication::processEvents();
    form_.engine().exportTRC2DAT(QString(), 0, -1);
}

bool TransferCommands::mayOverwrite(const QString& target) const
{
    const QString question = QStringLiteral("Overwrite:\r\n\r\n\"") + shell::ModuleBrowser::getFileName(target)
                             + QStringLiteral("\" ?\t\r\n");
    return form_.context().prompter.ask(shell::Prompter::Icon::Question, form_.context().version.product, question,
               shell::Prompter::Buttons::YesNo)
           == shell::Prompter::Answer::Yes;
}

}  // namespace devicewindow
