/*
 * Takes the operator's typing in the site and alias boxes in two stages. While the site is being
 * typed, the change path refreshes a tooltip or, in all-devices mode, passes the raw text on to
 * the fleet. When an edit ends, the other path cleans the text, writes it back to its box and
 * hands it to the fleet. Both paths stand still while enableKeys is off.
 */
#include "manager/devicewindow/commands/EditCommands.h"

#include "manager/devicewindow/commands/CommandKey.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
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

// Two cleaners run in turn, and the second one's fallback word is turned into "", so callers need
// only test for emptiness.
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
    // The alias has no effect while it is typed; it waits for the end of the edit.
    if (!state_.enableKeys || key != kSite)
        return;
    if (context_.globals.allDevicesMode) {
        context_.fleet.setSiteTextAll(state_.indexPlot, tools_.tool(kSite).text());
        return;
    }
    tools_.tool(QStringLiteral("ID_Explorer")).setToolTip(saving_.recordingFolder());
}

void EditCommands::onEditEnd(const QString& key)
{
    if (!state_.enableKeys)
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
    const QString site = cleanSiteText(tools_.tool(kSite).text());
    if (site.isEmpty()) {
        tools_.setText(kSite, context_.messages.message(kSiteDefault));
        return;
    }
    tools_.setText(kSite, site);
    context_.fleet.setSite(commandKey(context_.globals, state_), site);
}

void EditCommands::aliasEnded()
{
    const QString alias = cleanSiteText(tools_.tool(kAlias).text());
    if (alias.isEmpty()) {
        // The fallback is this window's own serial, so it goes to this window even in all-devices
        // mode, where one serial must not name every device. A key of "AB/12" gives the alias
        // "AB-12".
        const QString serial = state_.windowKey;
        const QString fromSerial = QString(serial).replace(u'/', u'-').trimmed();
        tools_.setText(kAlias, fromSerial);
        context_.fleet.setAlias(serial, fromSerial);
        return;
    }
    tools_.setText(kAlias, alias);
    context_.fleet.setAlias(commandKey(context_.globals, state_), alias);
}

}  // namespace devicewindow
