/*
 * Plays the D2XX library in memory: the FT_ functions called by the host and the ScriptedWire
 * calls made by the test work on the same static Instrument. Bytes ready to be read wait in
 * queued, while answers wait whole until an FT_Write moves the first one to the end of queued.
 * Opening and closing leave this state alone, so unread bytes outlive a reopening until a read, a
 * purge or a reset removes them.
 */
#include "tests/fuzz/support/ScriptedWire.h"

#include "platform/d2xx/D2xxTypes.h"

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

// C linkage and default visibility keep these names findable by a loader, even when the library is
// built with hidden symbols.
#define ZV_WIRE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using platform::d2xx::FT_INVALID_HANDLE;
using platform::d2xx::FT_OK;

struct Instrument {
    std::deque<std::uint8_t> queued;
    std::deque<std::vector<std::uint8_t>> answers;
    double clockMs = 0;
    zvfuzz::ScriptedWire::AnswerTaken watcher;
};

Instrument& instrument()
{
    static Instrument one;
    return one;
}

// The one handle: the instrument's address.
FT_HANDLE handleOf()
{
    return &instrument();
}

bool known(FT_HANDLE handle)
{
    return handle == handleOf();
}

}  // namespace

namespace zvfuzz {

std::string ScriptedWire::libraryPath()
{
    return ZV_FUZZ_WIRE_PATH;
}

void ScriptedWire::reset()
{
    // Assigns into the same object, so its address does not change and handles opened before a
    // reset are still known after it.
    instrument() = Instrument{};
}

void ScriptedWire::arrive(std::span<const std::uint8_t> bytes)
{
    instrument().queued.insert(instrument().queued.end(), bytes.begin(), bytes.end());
}

void ScriptedWire::answerNextWrite(std::span<const std::uint8_t> bytes)
{
    // Drops only the answers no write has taken yet; bytes already in queued stay readable.
    instrument().answers.clear();
    answerLaterWrite(bytes);
}

void ScriptedWire::answerLaterWrite(std::span<const std::uint8_t> bytes)
{
    instrument().answers.emplace_back(bytes.begin(), bytes.end());
}

void ScriptedWire::advanceClock(double milliseconds)
{
    instrument().clockMs += milliseconds;
}

void ScriptedWire::watchAnswers(AnswerTaken watcher)
{
    instrument().watcher = std::move(watcher);
}

}  // namespace zvfuzz

ZV_WIRE_EXPORT FT_STATUS FT_CreateDeviceInfoList(DWORD* count)
{
    *count = 1;
    return FT_OK;
}

// Fills one zeroed entry without looking at the incoming count, so the caller's array needs room
// for at least one.
ZV_WIRE_EXPORT FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count)
{
    *nodes = FT_DEVICE_LIST_INFO_NODE{};
    *count = 1;
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_Open(int, FT_HANDLE* handle)
{
    *handle = handleOf();
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_OpenEx(PVOID, DWORD, FT_HANDLE* handle)
{
    *handle = handleOf();
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_Close(FT_HANDLE handle)
{
    return known(handle) ? FT_OK : FT_INVALID_HANDLE;
}

ZV_WIRE_EXPORT FT_STATUS FT_Read(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD received)
{
    if (!known(handle))
        return FT_INVALID_HANDLE;
    std::deque<std::uint8_t>& queued = instrument().queued;
    // With 3 bytes queued and a count of 10 this takes 3; with nothing queued it takes 0, and the
    // read still returns FT_OK.
    const auto taken = static_cast<std::ptrdiff_t>(std::min<std::size_t>(count, queued.size()));
    std::copy(queued.begin(), queued.begin() + taken, static_cast<std::uint8_t*>(buffer));
    queued.erase(queued.begin(), queued.begin() + taken);
    *received = static_cast<DWORD>(taken);
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_Write(FT_HANDLE handle, LPVOID buffer, DWORD count, LPDWORD written)
{
    if (!known(handle))
        return FT_INVALID_HANDLE;
    Instrument& one = instrument();
    if (!one.answers.empty()) {
        // Moved out and popped before the watcher runs, so the watcher can queue further answers
        // without disturbing the one it is looking at. A write that finds no answer waiting
        // succeeds as well, but the watcher is not called.
        const std::vector<std::uint8_t> answer = std::move(one.answers.front());
        one.answers.pop_front();
        one.queued.insert(one.queued.end(), answer.begin(), answer.end());
        if (one.watcher)
            one.watcher(std::span(static_cast<const std::uint8_t*>(buffer), count), answer);
    }
    *written = count;
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_SetTimeouts(FT_HANDLE handle, ULONG, ULONG)
{
    return known(handle) ? FT_OK : FT_INVALID_HANDLE;
}

ZV_WIRE_EXPORT FT_STATUS FT_Purge(FT_HANDLE handle, ULONG)
{
    if (!known(handle))
        return FT_INVALID_HANDLE;
    // The mask is ignored: bytes waiting to be read go whichever direction is purged, and the
    // answers for later writes stay.
    instrument().queued.clear();
    return FT_OK;
}

ZV_WIRE_EXPORT FT_STATUS FT_GetQueueStatus(FT_HANDLE handle, DWORD* queued)
{
    if (!known(handle))
        return FT_INVALID_HANDLE;
    *queued = static_cast<DWORD>(instrument().queued.size());
    return FT_OK;
}

ZV_WIRE_EXPORT double ZvSim_Now()
{
    return instrument().clockMs;
}
