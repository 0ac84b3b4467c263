/*
 * Brings a device window to a known size and fills its view lists before the traces are set.
 */
#include "tests/manager/devicewindow/support/PanesFixture.h"

#include <QMdiSubWindow>

namespace devicewindowtest {

PanesFixture::PanesFixture() = default;

void PanesFixture::placeWindow(int width, int height)
{
    // Height goes before width: 800 by 600 passes 9000, then 12000.
    form.setBoundsQuietly(0, 0, height * 15, width * 15);
    form.state().resizable = true;
    form.showWindow();
    form.resize();
}

void PanesFixture::buildTraces(double seconds)
{
    form.pressAllChannels();
    form.initGainViewVel(4);
    form.initGainViewAcc(4);
    form.initSecond(1, 6);
    form.setTraces(static_cast<std::int16_t>(engine.channelCount), seconds, 0);
}

}  // namespace devicewindowtest
