/*
 * Counts seconds down on a timer, puts the rest into a caption and calls runOut() at the end;
 * load() sets the tick before start().
 */
#include "manager/alarms/alert/AutomaticStop.h"

#include "manager/shell/common/CommonFunctions.h"

namespace alarms {

namespace {

constexpr int kSecondsShownAsTime = 60;

}  // namespace

AutomaticStop::AutomaticStop(platform::TimerHost& timers, Hooks hooks)
    : hooks_(std::move(hooks)), timer_(timers, std::chrono::milliseconds(1000), [this] { tick(); })
{
}

void AutomaticStop::load(std::chrono::milliseconds tick)
{
    timer_.stop();
    timer_.setInterval(tick);
    countdown_ = hooks_.seconds();
}

void AutomaticStop::start()
{
    timer_.stop();
    if (!hooks_.enabled()) {
        hooks_.showCaption(hooks_.stopCaption());
        return;
    }
    countdown_ = hooks_.seconds();
    hooks_.showCaption(captionFor(hooks_.stopCaption(), countdown_));
    timer_.start();
}

// 59 seconds read " in: 59 sec." after the caption; from 60 on formatSeconds() writes the time.
QString AutomaticStop::captionFor(const QString& stopCaption, int seconds)
{
    const QString left = seconds >= kSecondsShownAsTime ? shell::formatSeconds(seconds, false, false)
                                                        : QString::number(seconds) + QStringLiteral(" sec.");
    return stopCaption + QStringLiteral(" in: ") + left;
}

// From 3 the captions show 2, 1 and 0, and runOut() follows the 0. While switched off the count
// goes on unseen, and reaching 0 then runs nothing.
void AutomaticStop::tick()
{
    --countdown_;
    const bool enabled = hooks_.enabled();
    if (enabled)
        hooks_.showCaption(captionFor(hooks_.stopCaption(), countdown_));
    // A stored time of nothing or less ends at the first tick rather than never.
    if (countdown_ > 0)
        return;
    timer_.stop();
    if (enabled)
        hooks_.runOut();
}

}  // namespace alarms
