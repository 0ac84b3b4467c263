#include "manager/devicewindow/commands/SavingTools.h"

#include "manager/devicewindow/binding/EnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/ports/DeviceListPort.h"
#include "plotter/core/PlotterCore.h"

namespace devicewindow {

namespace {

constexpr std::int32_t kRunningStatus = 13;

}  // namespace

void SavingTools::showSaving(std::initializer_list<const char*> savingTools, bool clearTraces)
{
    shell::ToolSet& tools = form_.tools();
    const shell::KeysOff quiet(form_.state().enableKeys, true);
    tools.tool(QStringLiteral("ID_Acquire")).setEnabled(true);
    tools.tool(QStringLiteral("ID_ViewTraces")).setEnabled(true);
    for (const char* key : savingTools) {
        tools.setPressed(QString::fromLatin1(key), true);
        tools.tool(QString::fromLatin1(key)).setEnabled(false);
    }
    tools.tool(QStringLiteral("ID_ExpFile")).setEnabled(false);
    if (clearTraces) {
        form_.plotter().ClearSamples();
        form_.markers().restartPage();
    }
    liveViewCheck();
}

void SavingTools::liveViewCheck()
{
    EnginePort& engine = form_.engine();
    const bool transmitting = engine.transmittingToDisplay();
    form_.tools().setPressed(QStringLiteral("ID_ViewTraces"), transmitting);
    if (transmitting)
        form_.context().deviceList.setStatus(engine.serialNumber(), kRunningStatus, QStringLiteral("-2"));
}

QString SavingTools::recordingFolder() const
{
    // The data folder is kept with its separator; one is added when it lacks it.
    QString folder = form_.state().lastPath;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    folder += form_.tools().tool(QStringLiteral("ID_Site")).text().trimmed();
    if (!form_.identity().hasOption(WindowIdentity::kShortNaming))
        folder += u'/' + form_.engine().partPath();
    return folder;
}

void SavingTools::showRecordingFile()
{
    form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(form_.engine().nameTRC());
    form_.tools().tool(QStringLiteral("ID_Explorer")).setToolTip(recordingFolder());
}

}  // namespace devicewindow
