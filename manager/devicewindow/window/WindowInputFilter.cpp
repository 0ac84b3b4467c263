/*
 * Receives the events that ProgramInputFilter passes on for one window and sorts them by type:
 * pointer moves, focus changes and, for the rest, key presses. Attaching in the constructor and
 * detaching in the destructor bound the time in which handle may be called.
 */
#include "manager/devicewindow/window/WindowInputFilter.h"

#include "manager/devicewindow/window/ProgramInputFilter.h"
#include "manager/shell/tools/ToolSet.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolBar>

namespace devicewindow {

namespace {

constexpr char16_t kLastLatin1 = 0xFF;

}  // namespace

WindowInputFilter::WindowInputFilter(
    QWidget& window, QWidget& keyHolder, const shell::ToolSet& tools, Handlers handlers, QObject& owner)
    : QObject(&owner), window_(window), tools_(tools), handlers_(std::move(handlers)), keyFocus_(keyHolder),
      program_(&ProgramInputFilter::instance())
{
    program_->attach(window_, *this);
}

WindowInputFilter::~WindowInputFilter()
{
    // The pointer is a QPointer and turns null if the program's filter is destroyed first.
    if (program_)
        program_->detach(window_);
}

bool WindowInputFilter::handle(const QEvent& event, QWidget& widget)
{
    switch (event.type()) {
    case QEvent::MouseMove:
        if (isOnToolBar(widget))
            handlers_.pointerOverToolBar();
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return isOnToolBar(widget) && keyFocus_.toolBarFocus(widget, static_cast<const QFocusEvent&>(event));
    default:
        // Whatever is not named above is cast to a key event, so the caller must pass no other
        // type. The result stays false, and the widget still gets its key after the preview.
        if (!window_.isHidden())
            previewKey(static_cast<const QKeyEvent&>(event), widget);
        break;
    }
    return false;
}

void WindowInputFilter::previewKey(const QKeyEvent& event, const QWidget& target)
{
    const QString text = event.text();
    // Only the first character counts: "é" (0xE9) passes, "€" (0x20AC) is above 0xFF and is
    // dropped. Keys without text, such as the arrows, stop here too.
    if (text.isEmpty() || text.front().unicode() > kLastLatin1 || isToolBarEditor(target))
        return;
    handlers_.keyPress(static_cast<std::int16_t>(text.front().unicode()));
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

}  // namespace devicewindow
