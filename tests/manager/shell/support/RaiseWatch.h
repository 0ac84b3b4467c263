#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace shelltest {

// Whether a window came to the front after it was last shown. A top-level window's stacking
// order is the window system's, which the offscreen platform does not keep, so the raise is
// seen where the widget announces it: the stacking change every raise sends.
class RaiseWatch final : public QObject {
public:
    explicit RaiseWatch(QWidget& window) : window_(&window) { window.installEventFilter(this); }
    ~RaiseWatch() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }
    RaiseWatch(const RaiseWatch&) = delete;
    RaiseWatch& operator=(const RaiseWatch&) = delete;

    bool raisedSinceShown() const { return raisedSinceShown_; }
    // Forgets what was seen, as a window that is shown anew.
    void reset() { raisedSinceShown_ = false; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_) {
            if (event->type() == QEvent::Show)
                raisedSinceShown_ = false;
            else if (event->type() == QEvent::ZOrderChange)
                raisedSinceShown_ = true;
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool raisedSinceShown_ = false;
};

}  // namespace shelltest
