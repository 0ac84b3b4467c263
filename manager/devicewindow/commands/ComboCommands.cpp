#include "manager/devicewindow/commands/ComboCommands.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/common/ProgramGlobals.h"

namespace devicewindow {

namespace {

const QString kChannels = QStringLiteral("ID_Channels");
const QString kFirstChannel = QStringLiteral("ID_FirstChannel");

}  // namespace

const ComboCommands::ViewList ComboCommands::kViewLists[] = {
    {"ID_Second", &FormPlotter::setIDSecond, &shell::FleetPort::setSecondAll},
    {"ID_GainViewVel", &FormPlotter::setIDGainViewVel, &shell::FleetPort::setGainViewVelAll},
    {"ID_Grid", &FormPlotter::setIDGrid, &shell::FleetPort::setGridAll},
    {"ID_GainViewAcc", &FormPlotter::setIDGainViewAcc, &shell::FleetPort::setGainViewAccAll},
};

void ComboCommands::onComboChange(const QString& key)
{
    if (!form_.state().enableKeys)
        return;
    const int index = form_.tools().has(key) ? form_.tools().tool(key).index() : -1;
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
    if (form_.context().globals.allDevicesMode)
        (form_.context().fleet.*list.all)(index);
    else
        (form_.*list.single)(index);
}

void ComboCommands::frequency(int index)
{
    if (form_.context().globals.allDevicesMode)
        form_.context().fleet.setFrequencyAll(index);
    else
        form_.engine().setFrequency(AcquisitionLists::rateOf(form_.tools().tool(QStringLiteral("ID_Freq")).text()));
}

void ComboCommands::siteNumber(int index)
{
    const std::int32_t site = index + 1;
    if (form_.context().globals.allDevicesMode) {
        form_.context().fleet.setSiteNumberAll(site);
        return;
    }
    form_.tools().tool(QStringLiteral("ID_ImportSiteNumber")).setCaption(QString::number(site));
    form_.engine().setSiteNumber(site);
}

void ComboCommands::duration()
{
    if (!form_.context().globals.allDevicesMode) {
        form_.setIDDuration(true);
        return;
    }
    const std::int32_t seconds = form_.setIDDuration(false);
    form_.context().fleet.setDurationAll(seconds);
}

void ComboCommands::viewChannels(bool channelsChanged, int index)
{
    WindowState& state = form_.state();
    std::int32_t& changed = channelsChanged ? state.channelsView : state.firstChannelView;
    std::int32_t& other = channelsChanged ? state.firstChannelView : state.channelsView;
    changed = index + 1;
    const std::int32_t traces = form_.plotter().NumTraces();
    if (state.channelsView + state.firstChannelView > traces + 1) {
        const shell::KeysOff quiet(state.enableKeys, true);
        const int otherIndex = traces - changed;
        form_.tools().setComboIndex(channelsChanged ? kFirstChannel : kChannels, otherIndex);
        other = otherIndex + 1;
    }
    if (traces > 0)
        refreshAmplitudeLabels();
    form_.updateButtonTop();
}

void ComboCommands::refreshAmplitudeLabels()
{
    TraceGainsAndGrid& gains = form_.gains();
    form_.setAmplitudeLabels(gains.selectedDivisions(), gains.selectedVelScale(), gains.selectedAccScale());
}

}  // namespace devicewindow
