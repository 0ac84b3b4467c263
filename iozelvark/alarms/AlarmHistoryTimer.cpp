#include "iozelvark/alarms/AlarmHistoryTimer.h"

#include <utility>

namespace iozelvark {

AlarmHistoryTimer::AlarmHistoryTimer(std::function<void()> pass)
    : pass_(std::move(pass))
{
    timer_.setSingleShot(true);
    QObject::connect(&timer_, &QTimer::timeout, [this] { timerAlarmHistory(); });
}

void AlarmHistoryTimer::arm()
{
    armed_ = true;
    timer_.start(kFirstStep);
}

// The QTimer belongs to the GUI thread; other threads only clear the flag, and a timeout that
// finds it cleared does nothing.
void AlarmHistoryTimer::kill()
{
    armed_ = false;
    QMetaObject::invokeMethod(&timer_, [this] { timer_.stop(); }, Qt::AutoConnection);
}

void AlarmHistoryTimer::timerAlarmHistory()
{
    if (!armed_)
        return;
    pass_();
    timer_.start(kStep);
}

}  // namespace iozelvark
