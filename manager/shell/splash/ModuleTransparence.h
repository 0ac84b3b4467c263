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
    const FadePump& pump() const { return pump_; }
    bool isFading() const { return busy_; }

    // The picture's rectangle less every pixel of exactly the key colour.
    static QRegion regionWithoutKey(const QImage& picture, QRgb key);

    // Borderless, sized to the picture, cut to its region, centred.
    void shapeFormFromPicture(QWidget& form, const QImage& picture, QRgb key) const;
    void centreForm(QWidget& form) const;
    // 0 is invisible, 255 opaque; other values leave the window as it is.
    void setFormAlpha(QWidget& form, int alpha) const;

    // Both return at once while another fade runs.
    void fadeInForm(QWidget& form);
    void fadeOutForm(QWidget& form);

private:
    void fadeForm(QWidget& form, int from, int to);

    const ScreenInfo& screen_;
    FadePump pump_;
    AlphaObserver observer_;
    bool busy_ = false;
};

}  // namespace shell
