#pragma once

#include <QDateTime>

#include <cstdint>
#include <optional>
#include <string_view>

namespace iozelvark {

namespace protocol {
class Link;
}
class EventPoster;
class StatusReader;
struct EngineState;

// The settings a host changes on the linked instrument, each one exchange on the link thread.
// Members that fire durationLoop hand its value back for the caller to fire.
class InstrumentSettings {
public:
    struct RateCode {
        int code;
        std::int32_t rate;
    };
    static constexpr std::int32_t kDefaultRate = 128;
    // Codes of the rates the instruments know; any other rate becomes the default.
    static RateCode rateCode(std::int32_t hz);

    enum class Key { Down = 0, Left = 1, Up = 2, Right = 3 };

    InstrumentSettings(protocol::Link& link, EngineState& state, EventPoster& poster, StatusReader& status);

    // Only models 192 and 194 take a rate; nothing happens on the others.
    std::optional<std::int32_t> setFrequency(std::int32_t hz);
    std::optional<std::int32_t> setDuration(std::int32_t seconds, std::int32_t loop);
    void setRadio(bool on);
    void setSiteNumber(std::int32_t site);
    void setSite(std::string_view text);
    void setAlias(std::string_view text);
    // Stages the date and the time of a whole second; the commit makes the clock take them.
    void stageClock(const QDateTime& target);
    void commitClock();
    // Tells the host that a clock setting is over, committed or not.
    void endClockSetting();
    void beep();
    void pressKey(Key key);
    void sendStartQuery();
    // Stores the mask, sends it with the current rate and counts its channels.
    void setKindOfChannels(std::int16_t mask);

private:
    int writeParameter(int id, int b5, int b8, int b7);
    void storeSiteTexts();

    protocol::Link& link_;
    EngineState& state_;
    EventPoster& poster_;
    StatusReader& status_;
};

}  // namespace iozelvark
