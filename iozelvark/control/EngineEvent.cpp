/*
 * Packs each event's id and values into a QVariantList. The factories are the way to build an
 * event, as the constructor is private, and the order of the list is the order of the event's
 * arguments. The type held in each QVariant matters as well, so some values are converted or
 * wrapped on purpose.
 */
#include "iozelvark/control/EngineEvent.h"

#include <utility>

namespace iozelvark {

EngineEvent::EngineEvent(EventId id, QVariantList args) : id_(id), args_(std::move(args)) {}

EngineEvent EngineEvent::durationLoop(std::int32_t duration)
{
    return {EventId::durationLoop, {duration}};
}

EngineEvent EngineEvent::infoError(std::int32_t error, std::int32_t type)
{
    return {EventId::infoError, {error, type}};
}

EngineEvent EngineEvent::traceReady(std::int32_t channel, std::int32_t point)
{
    return {EventId::traceReady, {channel, point}};
}

EngineEvent EngineEvent::statusChange(std::int32_t statusLink, std::int32_t status)
{
    return {EventId::statusChange, {statusLink, status}};
}

EngineEvent EngineEvent::importFileStatus(std::int32_t status, std::int32_t data)
{
    return {EventId::importFileStatus, {status, data}};
}

EngineEvent EngineEvent::sendMailReady(std::int32_t evento, std::int32_t alarmCount)
{
    // The count travels as a double, the first argument as an integer.
    return {EventId::sendMailReady, {evento, static_cast<double>(alarmCount)}};
}

EngineEvent EngineEvent::alarmReady(const AlarmReadyValues& alarm)
{
    // fromValue keeps modulo and channel as 16-bit values; passed plainly they would be promoted
    // to int.
    return {EventId::alarmReady,
            {alarm.index, QVariant::fromValue(alarm.modulo), QVariant::fromValue(alarm.channel), alarm.start,
             alarm.leng, alarm.total, alarm.peak}};
}

EngineEvent EngineEvent::exportFileStatus(std::int32_t status, std::int32_t data)
{
    return {EventId::exportFileStatus, {status, data}};
}

EngineEvent EngineEvent::plotFileStatus(std::int32_t status, std::int32_t data)
{
    return {EventId::plotFileStatus, {status, data}};
}

EngineEvent EngineEvent::synchronizeFileStatus(std::int32_t status, std::int32_t data)
{
    return {EventId::synchronizeFileStatus, {status, data}};
}

EngineEvent EngineEvent::message(std::int32_t msg, std::int32_t value)
{
    return {EventId::message, {msg, value}};
}

// Carries the slot number, not the text, so the slot must still hold its entry when the event
// fires.
EngineEvent EngineEvent::logSlot(int slot, std::int16_t debugMode)
{
    return {EventId::log, {slot, QVariant::fromValue(debugMode)}};
}

}  // namespace iozelvark
