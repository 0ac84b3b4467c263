#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace zvfuzz {

// What the scripted instrument sent of its stream, frame by frame at the frame numbers its
// stream replies give, so that every frame the reader hands on can be judged: one the
// instrument sent at that number, never bytes it did not send or one of another place.
// The instrument sends whole blocks, after a reply whole frames: bytes past them are stray. Bytes that come before any reply, or after one the reader refuses, have no known
// place and are not judged.
class StreamOracle {
public:
    StreamOracle(std::size_t frameBytes, std::size_t blockBytes) : frameBytes_(frameBytes), blockBytes_(blockBytes) {}

    // Where the reader judges the stream's pace: the instrument's rate and the bus clock. Blocks
    // that come sooner than the instrument can have made them, but for the block it ends early
    // at a hold or a stop, are no stream it can send; the reader counts what it makes of them
    // its own way, and the frame numbers after them are its guess until the next reply.
    void judgePace(double framesPerMs, std::function<double()> clock);

    // Blocks of the stream in wire order after what came before, and bytes past them;
    // blockEndedEarly: the answer to a hold or a stop, whose last block the instrument ended early.
    void streamBytes(std::span<const std::uint8_t> bytes, bool blockEndedEarly = false);
    // An answer a write took: a start or a resume begins with its reply, a hold's or a stop's
    // is the rest of the stream; any other is no stream.
    void answerTaken(std::span<const std::uint8_t> written, std::span<const std::uint8_t> answer);
    // A stream reply, then the frames after it. The reply that ends the saving's gap counts from
    // 0 at the least, as the control takes it, and is followed by the frames the control held
    // from its counter on.
    void replyBytes(std::span<const std::uint8_t> bytes, std::optional<std::int64_t> gapFramesHeld = std::nullopt);
    // Bytes none of the stream's. A whole block of them or more since the last reply, within what
    // the instrument can have sent by then, can make up blocks that look like its own, or like its
    // blocks that went missing: the frame numbers after them are the reader's guess until a reply
    // gives the counter again. Fewer never make a whole block, and a quiet line shows them.
    void strayBytes(std::size_t bytes);
    // Frames of the instrument's memory at their own numbers, as the saving's gap fetches them.
    void memoryFrames(std::int64_t first, std::span<const std::uint8_t> bytes);
    // Whether every frame of words handed on at frame number first is the instrument's there.
    bool inPlace(std::int64_t first, std::span<const std::uint16_t> words) const;
    bool placeKnown() const { return judged_; }

private:
    std::size_t frameBytes_;
    std::size_t blockBytes_;
    std::optional<std::int64_t> next_;
    // A frame number can be sent twice, by a resume further back: each is that frame. Numbers
    // wrap as the control's signed 32-bit counter does.
    std::map<std::int32_t, std::set<std::vector<std::uint8_t>>> frames_;
    void guessIfTooSoon(bool blockEndedEarly);

    bool judged_ = true;
    bool guessed_ = false;
    // Held or stopped since the last reply.
    bool quiet_ = false;
    std::size_t strayBytes_ = 0;
    double framesPerMs_ = 0;
    std::function<double()> clock_;
    double replyAtMs_ = 0;
    std::int64_t replyFrame_ = 0;
};

}  // namespace zvfuzz
