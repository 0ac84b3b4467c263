/*
 * Brings the toolbar in line with a recording the engine is making and works out which folder it
 * goes to. showSaving presses and locks the saving tools and ends with liveViewCheck, which sets
 * the live-view tool from the engine's answer and not from the last click. recordingFolder joins
 * the data folder, the site box and the engine's part path, and showRecordingFile puts the result
 * on the tools.
 */
#include "manager/devicewindow/commands/SavingTools.h"

#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/panes/TimeMarkers.h"
#include "manager/devicewindow/window/DeviceWindowContext.h"
#include "manager/devicewindow/window/WindowIdentity.h"
#include "manager/devicewindow/window/WindowState.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "plotter/core/PlotterCore.h"

namespace devicewindow {

namespace {

constexpr std::int32_t kRunningStatus = 13;

}  // namespace

void SavingTools::showSaving(std::initializer_list<const char*> savingTools, bool clearTraces)
{
    // Keeps the keys off until the method returns, liveViewCheck included, so that tools pressed
    // from here do not count as the operator's clicks.
    const shell::KeysOff quiet(state_.enableKeys, true);
    tools_.tool(QStringLiteral("ID_Acquire")).setEnabled(true);
    tools_.tool(QStringLiteral("ID_ViewTraces")).setEnabled(true);
    for (const char* key : savingTools) {
        tools_.setPressed(QString::fromLatin1(key), true);
        tools_.tool(QString::fromLatin1(key)).setEnabled(false);
    }
    tools_.tool(QStringLiteral("ID_ExpFile")).setEnabled(false);
    if (clearTraces) {
        // Samples and markers start again together; otherwise old time marks would stand beside
        // new traces.
        plotter_.ClearSamples();
        markers_.restartPage();
    }
    liveViewCheck();
}

void SavingTools::liveViewCheck()
{
    const bool transmitting = engine_.transmittingToDisplay();
    tools_.setPressed(QStringLiteral("ID_ViewTraces"), transmitting);
    if (transmitting)
        context_.deviceList.setStatus(engine_.serialNumber(), kRunningStatus, QStringLiteral("-2"));
}

QString SavingTools::recordingFolder() const
{
    // The data folder is kept with its separator; one is added when it lacks it.
    QString folder = state_.lastPath;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    // With the data folder "/data" and the site " Hill " this gives "/data/Hill"; a part path "p1"
    // makes it "/data/Hill/p1".
    folder += tools_.tool(QStringLiteral("ID_Site")).text().trimmed();
    if (!identity_.hasOption(WindowIdentity::kShortNaming))
        folder += u'/' + engine_.partPath();
    return folder;
}

void SavingTools::showRecordingFile()
{
    tools_.tool(QStringLiteral("ID_FileName")).setCaption(engine_.nameTRC());
    tools_.tool(QStringLiteral("ID_Explorer")).setToolTip(recordingFolder());
}

}  // namespace devicewindow
