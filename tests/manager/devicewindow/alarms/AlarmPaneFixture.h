#pragma once

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"

#include "manager/devicewindow/alarms/AlarmTimeLine.h"

#include <gtest/gtest.h>

namespace devicewindowtest {

// The default alarm page: two days.
inline constexpr double kPage = 172800;

// A window bound to "SN1" with one module, alarm channel 0 and 60-second boxes, laid out at
// 1,000 x 700 pixels with its alarm pane shown.
// Public: the case tables reach it.
class AlarmPaneFixture : public ::testing::Test {
public:
    AlarmPaneFixture();

    devicewindow::AlarmPane& pane() { return form.alarms(); }
    devicewindow::AlarmTimeLine& timeLine() { return form.alarms().PictureAlarm(); }
    shell::DeviceConfigBlock3& block3() { return harness.boundConfig().block3; }
    const devicewindow::AlarmBox& box(int index) { return timeLine().boxes().at(static_cast<std::size_t>(index - 1)); }
    // Re-lays the window out at that size in pixels.
    void placeWindow(int width, int height);
    // The pane as it shows on screen.
    QImage grabTimeLine();
    QRgb pixel(const QImage& image, double xTwips, double yTwips) const;

    DeviceWindowHarness harness;
    devicewindow::FormPlotter& form = harness.form();
    FakeEngine& engine = harness.engine();
    devicewindow::WindowState& state = form.state();
};

}  // namespace devicewindowtest
