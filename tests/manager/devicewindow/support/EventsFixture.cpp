/*
 * Binds the window to "SN1", whose configuration has to be stored before the opening, and then
 * empties the records so that a test sees only what happens after the binding.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/alarms/AlarmTimeLine.h"

#include <QGroupBox>

namespace devicewindowtest {

EventsFixture::EventsFixture()
{
    harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig&) {});
    harness.deviceList.journal = &journal;
    harness.options.journal = &journal;
    harness.setAlarm.journal = &journal;
    // Fatal assertions cannot be used in a constructor, so the failure is recorded and
    // construction goes on.
    if (harness.open() != 0)
        ADD_FAILURE() << "the window did not bind";
    // Counted from zero, so 4 is the fifth link.
    state.indexInfoLink = 4;
    clearRecords();
}

void EventsFixture::clearRecords()
{
    journal.clear();
    harness.deviceList.calls.clear();
    harness.options.calls.clear();
    harness.fleet.kindsOfChannels.clear();
    harness.setAlarm.calls.clear();
    harness.bridge.calls.clear();
    harness.log.lines.clear();
    harness.log.debugLines.clear();
    harness.mainFrame.toolEnabled.clear();
    engine.calls.clear();
    form.banner().infoLabelText.clear();
    form.banner().infoLabelColor = 0;
    form.banner().infoLabelSeconds = 0;
    form.alarms().legend().FrameZoom().setTitle(QString());
    form.alarms().PictureAlarm().clearPicture();
}

}  // namespace devicewindowtest
