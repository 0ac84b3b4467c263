#pragma once

#include <QString>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>

namespace devicewindow {

class WindowFrame;
class WindowTimers;
struct DeviceWindowContext;
struct WindowState;

// The banner over the trace area (a text on a white and a black shadow, centred) with its
// time-out, and the window clock that counts the relative time in the caption.
class InfoBanner {
public:
    // The longest time-out, in seconds.
    static constexpr std::int32_t kMaxSeconds = 60;

    // showCaption sets the window's caption, where the clock counts.
    InfoBanner(WindowState& state, WindowFrame& frame, WindowTimers& timers, const DeviceWindowContext& context,
        std::function<void(const QString&)> showCaption)
        : state_(state), frame_(frame), timers_(timers), context_(context), showCaption_(std::move(showCaption))
    {
        QObject::connect(&waitTicks_, &QTimer::timeout, [this] { waitTick(); });
    }

    // Shows text for seconds (at most 60; 0 or less: until the next banner; -1: only hides).
    // An empty text becomes " " and seconds over 60 become 60, also for the caller.
    void setInfoLabel(QString& text, std::uint32_t color, std::int32_t& seconds);
    void setInfoLabel(const QString& text, std::uint32_t color, std::int32_t seconds);
    // Shown for seconds (0: until the next banner); meanwhile a change of state that only says
    // "Ready" leaves it.
    void setOverReady(const QString& text, std::uint32_t color, std::int32_t seconds);
    void setUntilNext(const QString& text, std::uint32_t color) { setOverReady(text, color, 0); }
    bool holdsOverReady() const { return hold_ != Hold::None; }
    // Shown for seconds; meanwhile the engine's notices of its states leave it as well as
    // "Ready": a failure stays in sight for its whole time.
    void setOverStates(const QString& text, std::uint32_t color, std::int32_t seconds);
    bool holdsOverStates() const { return hold_ == Hold::OverStates; }
    // Shown now and again whenever a later banner's time runs out, until released.
    void setStanding(const QString& text, std::uint32_t color);
    void releaseStanding();
    // Only while the standing banner is text.
    void releaseStanding(const QString& text);
    // A standing banner whose text changes: shown at once unless a timed banner still runs,
    // after which it shows.
    void updateStanding(const QString& text, std::uint32_t color);
    // A standing banner that says a Save waits for the instrument to start recording, and for
    // how long, "... (n s)", counting every second until endWait or a release of the standing
    // banner.
    void waitForRecording(std::uint32_t color);
    void endWait();
    bool waiting() const { return waitTicks_.isActive(); }
    // Hides the banner while it still shows text, held until the next one.
    void withdraw(const QString& text);
    bool hasStanding() const { return !standingText_.isEmpty(); }
    // Makes the three labels when they are missing, then hides them.
    void initInfoLabel();
    void setInfoLabelEnabled(bool infoEn) { infoLabelOn = infoEn; }
    // Restarts the window clock from 0.
    void startTimerSecond();
    void timerInfoLabelTick();
    // The caption's relative time, then one second more.
    void timerSecondsTick();

    // The three labels exist on the plotter.
    bool hasLabels() const;
    // Outer shadow, inner shadow, text.
    std::array<std::int16_t, 3> labelIndexes() const { return {infoLabelShadow2Index, infoLabelShadowIndex, infoLabelIndex}; }
    QString bannerText() const;
    // The point size of the last banner shown.
    int fontSize() const { return fontSize_; }
    // Shows the three labels as they stand.
    void showLabels();

    // Nothing is shown while it is off: from the window's load to its first binding.
    bool infoLabelOn = false;
    std::int16_t infoLabelIndex = -1;
    std::int16_t infoLabelShadowIndex = -1;
    std::int16_t infoLabelShadow2Index = -1;
    QString infoLabelText;
    std::int32_t infoLabelColor = 0;
    std::int32_t infoLabelSeconds = 0;

private:
    // What the banner shown leaves standing, till the next banner or its time-out.
    enum class Hold { None, OverReady, OverStates };

    void setHeld(const QString& text, std::uint32_t color, std::int32_t seconds, Hold hold);
    std::int16_t addBannerLabel(std::uint32_t colour, std::int32_t fadeOut, std::int32_t pixelShift);
    void hideLabels();
    void waitTick();
    QString waitText() const;

    WindowState& state_;
    WindowFrame& frame_;
    WindowTimers& timers_;
    const DeviceWindowContext& context_;
    std::function<void(const QString&)> showCaption_;
    int fontSize_ = 0;
    Hold hold_ = Hold::None;
    QString standingText_;
    std::uint32_t standingColour_ = 0;
    std::uint32_t waitColour_ = 0;
    std::int32_t waitSeconds_ = 0;
    QTimer waitTicks_;
};

}  // namespace devicewindow
