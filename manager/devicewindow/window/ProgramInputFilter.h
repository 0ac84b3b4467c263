#pragma once

#include <QEvent>
#include <QHash>
#include <QObject>

#include <cstddef>

class QWidget;

namespace devicewindow {

class WindowInputFilter;

// The program's one application-wide filter of key presses, pointer moves and focus changes: an
// event aimed inside a device window is handed to that window's filter alone, found by walking up
// from its target, so an event costs the same however many windows are open.
class ProgramInputFilter final : public QObject {
    Q_OBJECT

public:
    // Made on the first call, owned by the application.
    static ProgramInputFilter& instance();

    // window is the outermost widget of a device window; it must not lie inside another one.
    void attach(const QWidget& window, WindowInputFilter& filter);
    void detach(const QWidget& window);
    std::size_t windowCount() const { return windows_.size(); }

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ProgramInputFilter(QObject& application);

    static bool isHandedOn(QEvent::Type type);
    bool isPressGoingUp(const QEvent& event, const QWidget& widget);
    WindowInputFilter* filterOf(const QWidget& widget) const;

    QHash<const QWidget*, WindowInputFilter*> windows_;
    // The key press on its way up and the widget it would reach next, till its release. Only
    // compared, never followed.
    const QEvent* pressGoingUp_ = nullptr;
    const QWidget* nextUp_ = nullptr;
};

}  // namespace devicewindow
