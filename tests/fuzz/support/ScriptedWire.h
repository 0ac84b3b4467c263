#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace zvfuzz {

// A D2XX library of one instrument that says only what the test gives it: bytes that arrive
// at once, and bytes that arrive as the answer to the next frame the host writes. Reads never
// wait: a read of more than has arrived ends at once with what there is, as a time-out does.
// Its bus clock moves only when the test moves it. The library is a shared one of its own
// (libzv_fuzz_wire.so), which the program links and the engine's loader opens as its D2XX
// library, so that both reach the same instrument. One thread at a time.
class ScriptedWire {
public:
    static std::string libraryPath();

    // Nothing queued or waiting, the clock at 0.
    static void reset();
    static void arrive(std::span<const std::uint8_t> bytes);
    // Replaces every answer that waited before.
    static void answerNextWrite(std::span<const std::uint8_t> bytes);
    // Queued behind the answers waiting: each write takes the first of them.
    static void answerLaterWrite(std::span<const std::uint8_t> bytes);
    static void advanceClock(double milliseconds);
    // Told of every answer as a write takes it, with the frame written; reset forgets it.
    using AnswerTaken = std::function<void(std::span<const std::uint8_t> written, std::span<const std::uint8_t> answer)>;
    static void watchAnswers(AnswerTaken watcher);
};

}  // namespace zvfuzz
