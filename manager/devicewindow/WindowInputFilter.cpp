/*
 * Watches the application's mouse moves and key presses and reports those sent to the window or
 * its descendants, without consuming any. A move over a tool bar calls one handler; a key press
 * goes through previewKey, which hands its first character to the other. The last key event and
 * its first target are kept, so that one press offered to parent after parent is reported once.
 */
#include "manager/devicewindow/WindowInputFilter.h"

#include "manager/shell/tools/ToolSet.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

namespace devicewindow {

namespace {

constexpr char16_t kLastLatin1 = 0xFF;

}  // namespace

WindowInputFilter::WindowInputFilter(
    QWidget& window, const shell::ToolSet& tools, Handlers handlers, QObject& owner)
    : QObject(&owner), window_(window), tools_(tools), handlers_(std::move(handlers))
{
    // Key events reach the focused control first, and moves without a button reach no widget
    // that does not track them; the application sees both before any widget.
    qApp->installEventFilter(this);
}

bool WindowInputFilter::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // The widget test must come before the cast below, since Qt also sends these events to objects
    // that are no widgets.
    if ((type != QEvent::MouseMove && type != QEvent::KeyPress) || !watched->isWidgetType())
        return false;
    QWidget& widget = *static_cast<QWidget*>(watched);
    if (!isInWindow(widget))
        return false;
    if (type == QEvent::MouseMove) {
        if (isOnToolBar(widget))
            handlers_.pointerOverToolBar();
    } else if (!isSameKeyTravellingUp(event, widget)) {
        previewKey(*static_cast<QKeyEvent*>(event), widget);
    }
    return false;
}

void WindowInputFilter::previewKey(const QKeyEvent& event, QWidget& target)
{
    // Noted before the tests below, so that a press left to a tool bar's line edit is not reported
    // when the same event reaches the tool bar.
    lastKey_ = &event;
    lastKeyTarget_ = &target;
    const QString text = event.text();
    if (text.isEmpty() || text.front().unicode() > kLastLatin1 || isToolBarEditor(target))
        return;
    handlers_.keyPress(static_cast<std::int16_t>(text.front().unicode()));
}

bool WindowInputFilter::isInWindow(const QWidget& widget) const
{
    return &widget == &window_ || window_.isAncestorOf(&widget);
}

bool WindowInputFilter::isToolBarEditor(const QWidget& widget) const
{
    return qobject_cast<const QLineEdit*>(&widget) && isOnToolBar(widget);
}

bool WindowInputFilter::isOnToolBar(const QWidget& widget) const
{
    for (const QString& name : tools_.toolBarNames()) {
        if (tools_.toolBar(name).isAncestorOf(&widget))
            return true;
    }
    return false;
}

bool WindowInputFilter::isSameKeyTravellingUp(const QEvent* event, const QWidget& widget) const
{
    // Qt passes an ignored key press on to the parents as the same event object.
    return event == lastKey_ && lastKeyTarget_ && &widget != lastKeyTarget_ && widget.isAncestorOf(lastKeyTarget_);
}

}  // namespace devicewindow
