#pragma once

#include <QVariantList>

#include <cstdint>

namespace iozelvark {

// The control's events by their DISPIDs.
enum class EventId : std::int32_t {
    durationLoop = 1,
    infoError = 2,
    traceReady = 3,
    statusChange = 4,
    debug = 5,
    importFileStatus = 6,
    sendMailReady = 7,
    alarmReady = 8,
    exportFileStatus = 9,
    plotFileStatus = 10,
    synchronizeFileStatus = 11,
    message = 12,
    log = 13,
};

// The seven values alarmReady carries, taken when the alarm is offered.
struct AlarmReadyValues {
    std::int32_t index = 0;
    std::int16_t modulo = 0;
    std::int16_t channel = 0;
    double start = 0.0;
    double leng = 0.0;
    double total = 0.0;
    double peak = 0.0;
};

// One event on its way to the host, its values held by value so that the sender may change
// its own records right after posting. A log event carries its ring slot until it fires.
class EngineEvent {
public:
    static EngineEvent durationLoop(std::int32_t duration);
    static EngineEvent infoError(std::int32_t error, std::int32_t type);
    static EngineEvent traceReady(std::int32_t channel, std::int32_t point);
    static EngineEvent statusChange(std::int32_t statusLink, std::int32_t status);
    static EngineEvent importFileStatus(std::int32_t status, std::int32_t data);
    static EngineEvent sendMailReady(std::int32_t evento, std::int32_t alarmCount);
    static EngineEvent alarmReady(const AlarmReadyValues& alarm);
    static EngineEvent exportFileStatus(std::int32_t status, std::int32_t data);
    static EngineEvent plotFileStatus(std::int32_t status, std::int32_t data);
    static EngineEvent synchronizeFileStatus(std::int32_t status, std::int32_t data);
    static EngineEvent message(std::int32_t msg, std::int32_t value);
    static EngineEvent logSlot(int slot, std::int16_t debugMode);

    EventId id() const { return id_; }
    const QVariantList& args() const { return args_; }
    // Page and alarm offers wait for the host, so they never queue behind a member's return.
    bool holdable() const { return id_ != EventId::traceReady && id_ != EventId::alarmReady; }

private:
    EngineEvent(EventId id, QVariantList args);

    EventId id_;
    QVariantList args_;
};

}  // namespace iozelvark
