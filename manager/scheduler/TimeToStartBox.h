#pragma once

#include "manager/shell/common/FormTimer.h"

#include <QObject>
#include <QString>

#include <chrono>

class QLabel;
class QWidget;

namespace scheduler {

// The yellow box over the scheduler grid that counts down the seconds before an entry starts.
// A pointer that touches its text hides it; the count goes on.
class TimeToStartBox final : public QObject {
    Q_OBJECT

public:
    static constexpr std::uint32_t kBackColor = 0xC0FFFF;
    static constexpr int kWidth = 2700;

    TimeToStartBox(QWidget& window, platform::TimerHost& timers, std::chrono::milliseconds tick);

    QWidget& PictureToolTipText;
    QLabel& LabelToolTipText;

    // Shows the count at a place of the window, in twips; the box's bottom edge at bottom.
    void show(double secondsToStart, int left, int bottom, int height);
    void hide();
    bool isShown() const;
    double secondsToStart() const { return secondsToStart_; }
    shell::FormTimer& TimerTimeToStart() { return timer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static QString countText(double seconds);
    void tick();
    void setText(const QString& text);

    double secondsToStart_ = 0.0;
    shell::FormTimer timer_;
};

}  // namespace scheduler
