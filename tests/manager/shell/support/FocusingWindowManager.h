#pragma once

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace shelltest {

// What a window manager does with the program's top-level windows, which the offscreen platform
// leaves out: a window shown takes the focus, and when a window other than the main one goes, the
// focus comes back to the main window a moment later, from the event loop, as the window
// manager's answer arrives.
class FocusingWindowManager final : public QObject {
public:
    explicit FocusingWindowManager(QWidget& mainWindow) : main_(&mainWindow) { qApp->installEventFilter(this); }
    ~FocusingWindowManager() override { qApp->removeEventFilter(this); }
    FocusingWindowManager(const FocusingWindowManager&) = delete;
    FocusingWindowManager& operator=(const FocusingWindowManager&) = delete;

    // The focus has come back to the main window and nothing more is on its way.
    bool settled() const { return pending_ == 0 && main_ && QApplication::activeWindow() == main_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = qobject_cast<QWidget*>(watched);
        if (!window || !window->isWindow() || !managed(*window))
            return false;
        if (event->type() == QEvent::Show)
            later(window);
        else if (event->type() == QEvent::Hide && window != main_)
            later(main_);
        return false;
    }

private:
    static bool managed(const QWidget& window)
    {
        const Qt::WindowType type = window.windowType();
        return type == Qt::Window || type == Qt::Dialog;
    }

    void later(QWidget* window)
    {
        ++pending_;
        QTimer::singleShot(0, this, [this, target = QPointer<QWidget>(window)] {
            --pending_;
            if (target && target->isVisible())
                target->activateWindow();
        });
    }

    QPointer<QWidget> main_;
    int pending_ = 0;
};

}  // namespace shelltest
