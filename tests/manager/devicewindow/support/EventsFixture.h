#pragma once

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include <gtest/gtest.h>

namespace devicewindowtest {

// A window bound to the idle instrument "SN1", listed as the fifth link, with every neighbour's
// record emptied after the binding; the calls of the device list, the options dialog and the
// threshold dialog go to one journal in order.
// Public: the case tables reach it.
class EventsFixture : public ::testing::Test {
public:
    static constexpr std::int32_t kInfoColour = 0x008000;
    static constexpr std::int32_t kErrorColour = 0x0000FF;

    EventsFixture();

    shell::Tool& tool(const char* key) { return form.tools().tool(QString::fromLatin1(key)); }
    bool pressed(const char* key) { return tool(key).isPressed(); }
    bool enabled(const char* key) { return tool(key).isEnabled(); }
    void press(const char* key, bool on) { form.tools().setPressed(QString::fromLatin1(key), on); }
    // Forgets what the neighbours were told and what the banner shows.
    void clearRecords();
    // Whether checkButton ran since the records were cleared.
    bool checkButtonRan() const { return harness.mainFrame.toolEnabled.count(QStringLiteral("ID_AllWindows")) != 0; }
    QString bannerText() { return form.banner().infoLabelText; }

    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
    devicewindow::WindowState& state = form.state();
    QStringList journal;
};

}  // namespace devicewindowtest
