#pragma once

#include <QObject>
#include <QPointer>

#include <functional>

class QMdiArea;
class QMdiSubWindow;

namespace shell {

// What a window manager does when the active window goes, done for the children of the main
// window's area, whatever hides or minimises one (its close box, its minimise button, a close by
// code, a failed binding, the scheduler): the area itself leaves a hidden or minimised child
// active with the focus on its widgets, and hands a maximised state on only from a shown child.
// The child in front comes forward once the event that took the other away has been handled: the
// area hides a child for a moment itself while it maximises or restores it.
class FrontWindow final : public QObject {
public:
    // Whether a child takes the maximised state of the child that went.
    using TakesMaximised = std::function<bool(const QMdiSubWindow&)>;
    // Told once a child that was in front has gone: the child that came forward, or null.
    using CameForward = std::function<void(QMdiSubWindow* front)>;

    FrontWindow(QMdiArea& area, TakesMaximised takesMaximised, CameForward cameForward);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A child closed gives up being active before it hides.
    struct Closing {
        QPointer<QMdiSubWindow> child;
        bool inFront = false;
    };
    // How a child stood as it went.
    struct Going {
        QPointer<QMdiSubWindow> child;
        QPointer<QMdiSubWindow> front;
        bool maximised = false;
        // A child minimised from behind goes only if the area made it active meanwhile.
        bool inFront = false;
    };

    void watch(QObject* child);
    bool inFront(const QMdiSubWindow& child) const;
    void closing(QMdiSubWindow& child);
    void hiding(QMdiSubWindow& child);
    // wasMaximised: how the child stood before.
    void minimising(QMdiSubWindow& child, bool wasMaximised);
    void settleLater();
    void settle();
    // A child that code made active meanwhile stays in front.
    QMdiSubWindow* comingForward(const Going& going) const;
    QMdiSubWindow* frontChild() const;

    QMdiArea& area_;
    const TakesMaximised takesMaximised_;
    const CameForward cameForward_;
    Closing closing_;
    Going going_;
    bool settling_ = false;
};

}  // namespace shell
