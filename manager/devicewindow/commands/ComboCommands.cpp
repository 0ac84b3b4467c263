/*
 * Routes a changed list by its key to a handler that acts on this window or hands the choice to
 * the fleet. The four plain view lists share one table, while rate, site and duration need steps
 * of their own. The two channel lists have no fleet path: they limit each other through the counts
 * kept in the window state.
 */
#include "manager/devicewindow/commands/ComboCommands.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/SecondsPerPage.h"
#include "manager/devicewindow/panes/TraceGainsAndGrid.h"
#include "manager/devicewindow/toolbars/AcquisitionLists.h"
#include "manager/devicewindow/toolbars/ViewComboTools.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "plotter/core/PlotterCore.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

namespace {

const QString kChannels = QStringLiteral("ID_Channels");
const QString kFirstChannel = QStringLiteral("ID_FirstChannel");

}  // namespace

// The lambdas capture nothing, so they convert to the row's plain function pointers, and as
// initializers of a static member they may use private parts. A list fits here only if both paths
// take the bare index.
const ComboCommands::ViewList ComboCommands::kViewLists[] = {
    {"ID_Second", [](ComboCommands& c, std::int32_t index) { c.seconds_.setIDSecond(index); },
        &shell::FleetPort::setSecondAll},
    {"ID_GainViewVel", [](ComboCommands& c, std::int32_t index) { c.gains_.setIDGainViewVel(index); },
        &shell::FleetPort::setGainViewVelAll},
    {"ID_Grid", [](ComboCommands& c, std::int32_t index) { c.gains_.setIDGrid(index); }, &shell::FleetPort::setGridAll},
    {"ID_GainViewAcc", [](ComboCommands& c, std::int32_t index) { c.gains_.setIDGainViewAcc(index); },
        &shell::FleetPort::setGainViewAccAll},
};

void ComboCommands::onComboChange(const QString& key)
{
    if (!state_.enableKeys)
        return;
    const int index = tools_.has(key) ? tools_.tool(key).index() : -1;
    for (const ViewList& list : kViewLists) {
        if (key == QLatin1String(list.key)) {
            viewList(list, index);
            return;
        }
    }
    if (key == kChannels || key == kFirstChannel)
        viewChannels(key == kChannels, index);
    else if (key == QLatin1String("ID_Freq"))
        frequency(index);
    else if (key == QLatin1String("ID_SiteNumber"))
        siteNumber(index);
    else if (key == QLatin1String("ID_Duration"))
        duration();
}

void ComboCommands::viewList(const ViewList& list, int index)
{
    if (context_.globals.allDevicesMode)
        (context_.fleet.*list.all)(index);
    else
        list.single(*this, index);
}

void ComboCommands::frequency(int index)
{
    // The fleet gets the list index, but the engine gets the rate taken from the selected text, so
    // those texts must stay in a form rateOf understands.
    if (context_.globals.allDevicesMode)
        context_.fleet.setFrequencyAll(index);
    else
        engine_.setFrequency(AcquisitionLists::rateOf(tools_.tool(QStringLiteral("ID_Freq")).text()));
}

void ComboCommands::siteNumber(int index)
{
    // Sites count from 1, so index 0 is site 1.
    const std::int32_t site = index + 1;
    if (context_.globals.allDevicesMode) {
        context_.fleet.setSiteNumberAll(site);
        return;
    }
    tools_.tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QString::number(site));
    engine_.setSiteNumber(site);
}

void ComboCommands::duration()
{
    if (!context_.globals.allDevicesMode) {
        lists_.setIDDuration(true);
        return;
    }
    const std::int32_t seconds = lists_.setIDDuration(false);
    context_.fleet.setDurationAll(seconds);
}

void ComboCommands::viewChannels(bool channelsChanged, int index)
{
    std::int32_t& changed = channelsChanged ? state_.channelsView : state_.firstChannelView;
    std::int32_t& other = channelsChanged ? state_.firstChannelView : state_.channelsView;
    changed = index + 1;
    const std::int32_t traces = plotter_.NumTraces();
    // The last trace in view is first + count - 1, so the sum may reach traces + 1 at most. With 6
    // traces, 4 in view and the first changed to 5, 9 exceeds 7: the other list goes to index 6 -
    // 5 = 1, which is 2 traces, and the view ends at trace 6.
    if (state_.channelsView + state_.firstChannelView > traces + 1) {
        // Setting the other list notifies onComboChange again. With the keys off that call returns
        // at once, so the other count is stored by hand below.
        const shell::KeysOff quiet(state_.enableKeys, true);
        const int otherIndex = traces - changed;
        tools_.setComboIndex(channelsChanged ? kFirstChannel : kChannels, otherIndex);
        other = otherIndex + 1;
    }
    if (traces > 0)
        refreshAmplitudeLabels();
    viewTools_.updateButtonTop();
}

void ComboCommands::refreshAmplitudeLabels()
{
    gains_.setAmplitudeLabels(gains_.selectedDivisions(), gains_.selectedVelScale(), gains_.selectedAccScale());
}

}  // namespace devicewindow
