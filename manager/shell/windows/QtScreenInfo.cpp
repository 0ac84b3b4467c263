/*
 * Asks Qt for the primary screen at each call instead of keeping it, so the answers follow a
 * change of screen.
 */
#include "manager/shell/windows/QtScreenInfo.h"

#include "manager/shell/windows/Twips.h"

#include <QGuiApplication>
#include <QScreen>

namespace shell {

namespace {

QSize screenPixels()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

}  // namespace

QRect QtScreenInfo::availablePixels() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : ScreenInfo::availablePixels();
}

int QtScreenInfo::heightTwips() const
{
    // A screen 1080 pixels high gives 1080 * 15 = 16200 twips.
    return pixelsToTwips(screenPixels().height());
}

int QtScreenInfo::widthTwips() const
{
    return pixelsToTwips(screenPixels().width());
}

}  // namespace shell
