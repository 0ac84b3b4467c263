#pragma once

#include "manager/shell/splash/FadePump.h"

#include <QImage>
#include <QRegion>

#include <functional>

class QWidget;

namespace shell {

class ScreenInfo;

// Window shaping and fading: cuts a window to the opaque pixels of its picture, centres it on
// the screen, sets its constant alpha and fades it in or out, one fade at a time.
class ModuleTransparence {
public:
    // Sees every alpha given to a window, in order.
    using AlphaObserver = std::function<void(const QWidget& form, int alpha)>;

    ModuleTransparence(const ScreenInfo& screen, FadePump pump);

    void setAlphaObserver(AlphaObserver observer) { observer_ = std::move(observer); }

    // Whether this platform's windows take an alpha. Where they do not (offscreen, minimal,
    // Wayland...), nothing fades: windows are shown opaque and no alpha is asked for.
    static bool platformCanFade();
    bool canFade() const { return canFade_; }
    // Stands in for another platform (tests).
    void setCanFade(bool canFade) { canFade_ = canFade; }
    const FadePump& pump() const { return pump_; }
    bool isFading() const { return busy_; }

    // The picture's rectangle less every pixel of exactly the key colour.
    static QRegion regionWithoutKey(const QImage& picture, QRgb key);

    // Borderless, sized to the picture, cut to its region, centred.
    void shapeFormFromPicture(QWidget& form, const QImage& picture, QRgb key) const;
    void centreForm(QWidget& form) const;
    // 0 is invisible, 255 opaque; other values, or a platform that cannot fade, leave the
    // window as it is.
    void setFormAlpha(QWidget& form, int alpha) const;

    // Both return at once while another fade runs; where nothing fades, both only show the form.
    void fadeInForm(QWidget& form);
    void fadeOutForm(QWidget& form);

private:
    void fadeForm(QWidget& form, int from, int to);

    const ScreenInfo& screen_;
    FadePump pump_;
    AlphaObserver observer_;
    bool busy_ = false;
    bool canFade_;
};

}  // namespace shell
