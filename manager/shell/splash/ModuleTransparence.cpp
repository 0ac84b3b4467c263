/*
 * Shapes, centres and fades windows. Fades run synchronously: fadeInForm() and fadeOutForm() set
 * busy_, then fadeForm() steps the alpha, pumps events after each step and clears busy_ at the
 * end. A fade requested by one of those events therefore returns at once.
 */
#include "manager/shell/splash/ModuleTransparence.h"

#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/windows/Twips.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWidget>

#include <algorithm>
#include <iterator>

namespace shell {

namespace {

// The fade's step, in alpha units per pass.
constexpr int kFadeStep = 15;

// The platforms whose windows take a constant alpha; the others warn at every alpha.
constexpr const char* kFadingPlatforms[] = {"xcb", "windows", "cocoa"};

}  // namespace

ModuleTransparence::ModuleTransparence(const ScreenInfo& screen, FadePump pump)
    : screen_(screen), pump_(std::move(pump)), canFade_(platformCanFade())
{
}

bool ModuleTransparence::platformCanFade()
{
    const QString platform = QGuiApplication::platformName();
    return std::any_of(std::begin(kFadingPlatforms), std::end(kFadingPlatforms),
        [&platform](const char* name) { return platform == QLatin1String(name); });
}

QRegion ModuleTransparence::regionWithoutKey(const QImage& picture, QRgb key)
{
    const QImage opaque = picture.convertToFormat(QImage::Format_RGB32);
    // RGB32 pixels carry 0xff as their alpha, so the key is given the same; a key passed as
    // 0x0000ff00 still matches.
    const QImage mask = opaque.createMaskFromColor(key | 0xff000000u, Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(mask));
}

void ModuleTransparence::shapeFormFromPicture(QWidget& form, const QImage& picture, QRgb key) const
{
    form.setWindowFlag(Qt::FramelessWindowHint);
    form.setFixedSize(picture.size());
    form.setMask(regionWithoutKey(picture, key));
    // Centring comes last because it uses the size set above.
    centreForm(form);
}

void ModuleTransparence::centreForm(QWidget& form) const
{
    // A 494-pixel window on a 1920-pixel wide screen gets left = 713.
    const int left = (screen_.widthTwips() - pixelsToTwips(form.width())) / 2;
    const int top = (screen_.heightTwips() - pixelsToTwips(form.height())) / 2;
    form.move(twipsToPixels(left), twipsToPixels(top));
}

void ModuleTransparence::setFormAlpha(QWidget& form, int alpha) const
{
    if (alpha < 0 || alpha > 255 || !canFade_)
        return;
    form.setWindowOpacity(alpha / 255.0);
    if (observer_)
        observer_(form, alpha);
}

void ModuleTransparence::fadeInForm(QWidget& form)
{
    if (busy_)
        return;
    if (!canFade_) {
        form.show();
        return;
    }
    busy_ = true;
    setFormAlpha(form, 0);
    form.show();
    fadeForm(form, 0, 255);
}

// The form stays shown at alpha 0 afterwards; hiding it is left to the caller, as
// Shutdown::start() does.
void ModuleTransparence::fadeOutForm(QWidget& form)
{
    if (busy_)
        return;
    if (!canFade_) {
        form.show();
        return;
    }
    busy_ = true;
    form.show();
    setFormAlpha(form, 255);
    fadeForm(form, 255, 0);
}

void ModuleTransparence::fadeForm(QWidget& form, int from, int to)
{
    const int step = to >= from ? kFadeStep : -kFadeStep;
    for (int alpha = from; step > 0 ? alpha <= to : alpha >= to; alpha += step) {
        setFormAlpha(form, alpha);
        pump_.runPending();
    }
    // Lands exactly on the end value even if the range were no multiple of the step. From 0 to 255
    // the loop already reaches it in 18 passes, so the observer sees 255 twice.
    setFormAlpha(form, to);
    busy_ = false;
}

}  // namespace shell
