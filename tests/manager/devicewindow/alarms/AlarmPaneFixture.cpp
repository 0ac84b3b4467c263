/*
 * Binds the window to a default configuration and gives the alarm tests helpers to size it and
 * read its pixels.
 */
#include "tests/manager/devicewindow/alarms/AlarmPaneFixture.h"

#include <QApplication>

#include <cmath>

namespace devicewindowtest {

AlarmPaneFixture::AlarmPaneFixture()
{
    harness.storeConfig(QStringLiteral("SN1"), [](shell::DeviceConfig&) {});
    // A fatal gtest assertion cannot be used in a constructor, so the failure is recorded without
    // returning.
    if (harness.open() != 0)
        ADD_FAILURE() << "the window did not bind";
    placeWindow(1000, 700);
}

void AlarmPaneFixture::placeWindow(int width, int height)
{
    // Height comes before width here, both in twips.
    form.setBoundsQuietly(0, 0, height * 15, width * 15);
    state.resizable = true;
    form.showWindow();
    form.resize();
}

QImage AlarmPaneFixture::grabTimeLine()
{
    QApplication::processEvents();
    return timeLine().grab().toImage();
}

QRgb AlarmPaneFixture::pixel(const QImage& image, double xTwips, double yTwips) const
{
    // The mask drops the alpha byte, leaving plain RGB.
    return image.pixel(static_cast<int>(std::floor(xTwips / 15)), static_cast<int>(std::floor(yTwips / 15))) & 0xFFFFFFU;
}

}  // namespace devicewindowtest
