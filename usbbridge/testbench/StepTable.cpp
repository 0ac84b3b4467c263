/*
 * Keeps the test steps directly in the byte image that goes into the recording, so saving needs no
 * conversion. A step's start is noted first; the durations are worked out later from those notes.
 */
#include "usbbridge/testbench/StepTable.h"

#include <bit>

namespace bridge {

namespace {

std::size_t offsetOf(int index, std::size_t field)
{
    // The frequency of entry 2 is at 14 + 24 + 8 = 46.
    return StepTable::kFirstEntry + StepTable::kEntrySize * static_cast<std::size_t>(index) + field;
}

}  // namespace

void StepTable::start(int index, std::uint32_t counter, float frequency)
{
    if (!validIndex(index))
        return;
    setField(index, kCounter, counter);
    setField(index, kFrequency, std::bit_cast<std::uint32_t>(frequency));
}

void StepTable::computeDurations(std::uint32_t currentCounter)
{
    // Steps run from high index to low, so entry i - 1 holds the later start. Unsigned subtraction
    // survives a counter wrap: 5 - 0xFFFFFFFE = 7.
    for (int i = 1; i < kTimedSteps; ++i)
        setField(i, kSamples, field(i - 1, kCounter) - field(i, kCounter));
    setField(0, kSamples, currentCounter - field(1, kCounter));
}

void StepTable::clear()
{
    bytes_.fill(0);
}

std::uint32_t StepTable::counter(int index) const
{
    return field(index, kCounter);
}

std::uint32_t StepTable::samples(int index) const
{
    return field(index, kSamples);
}

float StepTable::frequency(int index) const
{
    return std::bit_cast<float>(field(index, kFrequency));
}

std::uint32_t StepTable::field(int index, Field field) const
{
    const std::size_t at = offsetOf(index, field);
    return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 | std::uint32_t{bytes_[at + 2]} << 16
           | std::uint32_t{bytes_[at + 3]} << 24;
}

void StepTable::setField(int index, Field field, std::uint32_t value)
{
    const std::size_t at = offsetOf(index, field);
    // Shifting puts the low byte first whatever the host's byte order.
    for (std::size_t i = 0; i < 4; ++i)
        bytes_[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace bridge
