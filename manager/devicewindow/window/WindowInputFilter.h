#pragma once

#include "manager/devicewindow/window/KeyFocus.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <functional>

class QEvent;
class QKeyEvent;
class QWidget;

namespace shell {
class ToolSet;
}

namespace devicewindow {

class ProgramInputFilter;

// What the device window sees of the keyboard and the pointer before its controls do: every
// key press that carries a Latin-1 character, aimed anywhere inside the window, goes to the
// window's key handler first, except keys typed into a toolbar text box or combo editor,
// which belong to that control alone; a pointer moving over any toolbar brings the default
// arrow back; a toolbar control keeps only a focus the operator gave it (KeyFocus). A closed
// window is only hidden: a key aimed inside it is none of its business. The program's one
// filter (ProgramInputFilter) hands it the events of its window.
class WindowInputFilter final : public QObject {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(std::int16_t KeyAscii)> keyPress;
        std::function<void()> pointerOverToolBar;
    };

    // window is the outermost widget of the window (its sub-window), keyHolder the widget that
    // takes the window's keys; owner owns the filter.
    WindowInputFilter(
        QWidget& window, QWidget& keyHolder, const shell::ToolSet& tools, Handlers handlers, QObject& owner);
    ~WindowInputFilter() override;

    // A key press, pointer move or focus change aimed at widget, which lies inside the window;
    // true when widget is not to have it.
    bool handle(const QEvent& event, QWidget& widget);

private:
    bool isToolBarEditor(const QWidget& widget) const;
    // The bar itself or anything on it.
    bool isOnToolBar(const QWidget& widget) const;
    void previewKey(const QKeyEvent& event, const QWidget& target);

    const QWidget& window_;
    const shell::ToolSet& tools_;
    Handlers handlers_;
    KeyFocus keyFocus_;
    QPointer<ProgramInputFilter> program_;
};

}  // namespace devicewindow
