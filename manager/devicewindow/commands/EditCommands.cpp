#include "manager/devicewindow/commands/EditCommands.h"

#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/devicewindow/commands/SavingTools.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/common/ProgramGlobals.h"
#include "platform/paths/PathPart.h"

namespace devicewindow {

namespace {

const QString kSite = QStringLiteral("ID_Site");
const QString kAlias = QStringLiteral("ID_Alias");
constexpr int kSiteDefault = 187;

}  // namespace

QString EditCommands::cleanSiteText(const QString& text)
{
    const QString named = shell::cleanFileName(text);
    const QString cleaned = platform::cleanPathPart(named);
    // The path cleaner's fallback stands for nothing left: a text whose cleaned form is
    // the fallback itself always held one.
    if (cleaned == QStringView(platform::kFallbackPathPart) && !named.contains(QStringView(platform::kFallbackPathPart)))
        return {};
    return cleaned;
}

void EditCommands::onEditChange(const QString& key)
{
    if (!form_.state().enableKeys || key != kSite)
        return;
    if (form_.context().globals.allDevicesMode) {
        form_.context().fleet.setSiteTextAll(form_.state().indexPlot, form_.tools().tool(kSite).text());
        return;
    }
    form_.tools().tool(QStringLiteral("ID_Explorer")).setToolTip(SavingTools(form_).recordingFolder());
}

void EditCommands::onEditEnd(const QString& key)
{
    if (!form_.state().enableKeys)
        return;
    if (key == kSite)
        siteEnded();
    else if (key == kAlias)
        aliasEnded();
}

// The cleaned text is written back as a change like the operator's, so the change handling
// sees it.
void EditCommands::siteEnded()
{
    const QString site = cleanSiteText(form_.tools().tool(kSite).text());
    if (site.isEmpty()) {
        form_.tools().setText(kSite, form_.context().messages.message(kSiteDefault));
        return;
    }
    form_.tools().setText(kSite, site);
    form_.context().fleet.setSite(form_.commandKey(), site);
}

void EditCommands::aliasEnded()
{
    const QString alias = cleanSiteText(form_.tools().tool(kAlias).text());
    if (alias.isEmpty()) {
        const QString serial = form_.getSerialNumber();
        const QString fromSerial = QString(serial).replace(u'/', u'-').trimmed();
        form_.tools().setText(kAlias, fromSerial);
        form_.context().fleet.setAlias(serial, fromSerial);
        return;
    }
    form_.tools().setText(kAlias, alias);
    form_.context().fleet.setAlias(form_.commandKey(), alias);
}

}  // namespace devicewindow
