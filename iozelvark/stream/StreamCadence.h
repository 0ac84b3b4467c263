#pragma once

#include <cstdint>
#include <deque>
#include <optional>

namespace iozelvark {

// When the blocks of the live stream can be on the wire at the earliest. The instrument makes
// its frames at its rate: frame c was in the making when the stream began (its StreamReply
// carries c), so the block that ends before frame n cannot arrive sooner than (n - c - 1) / rate
// seconds after that. Times are the bus's, in milliseconds; a drift of the instrument's clock
// against it of a thousandth is allowed for.
//
// The instrument's clock runs a little fast or slow against the bus: how far ahead it is, at the
// least, is learnt from the blocks of its own as they came, and trusted less as the stream goes on.
//
// A block of bytes no instrument sent looks like one of its own when it comes before the one it
// stands in for. Only the instrument's next block tells them apart: a block goes on once the
// next one is due, when a stray block would have shown as one too many.
class StreamCadence {
public:
    // Bus times before and after the queue of the line was looked at.
    // Bus times before and after the queue of the line was looked at, and by when the newest
    // block judged was read, where the look waited after it.
    struct SeenAt {
        SeenAt() = default;
        SeenAt(double from, double to, std::optional<double> newestRead = {}) : fromMs(from), toMs(to), newestReadMs(newestRead) {}

        double fromMs = 0;
        double toMs = 0;
        std::optional<double> newestReadMs;
    };
    // What the pace says of the blocks read or queued since the stream was last in step.
    struct Pace {
        std::int64_t first = 0;
        std::int64_t blockFrames = 0;
        // Blocks the instrument cannot have sent by the end of the look: bytes it never sent, in
        // whole blocks, which the count of bytes cannot see.
        std::int64_t tooMany = 0;
        // How many of them, oldest first, can go on: those whose next block was due when the
        // look began.
        std::int64_t safe = 0;
        // The newest block's end, and how far the instrument had come past it.
        std::int64_t newestEnd = 0;
        double newestLag = 0;
        bool blockEndedEarly = false;
        // The allowance for the instrument's clock let in a block it cannot have ended by the
        // end of the look: a whole stray block among the blocks would not have shown.
        bool blind = false;
        // Blocks the instrument had surely ended by the look, without the allowance.
        std::int64_t ended = 0;
    };

    // The instrument took the command that put frame `counter` in the making at a bus time from
    // atMs to takenByMs: how far ahead it is at the most is judged from the first, at the least
    // from the second, until a block of its own shows more.
    void start(std::int64_t counter, std::int32_t rate, double atMs, double takenByMs);
    void stop() { running_ = false; }
    bool running() const { return running_; }
    // How many frames the block that ends before endFrame came too soon; 0 or less when it can
    // have been made by nowMs.
    double framesEarly(std::int64_t endFrame, double nowMs) const;
    // The bus time by which the instrument has surely ended the block that ends before endFrame,
    // whatever part of its frame in the making it had made when the stream began.
    double endedBy(std::int64_t endFrame) const;
    // The pace of `blocks` blocks of `blockFrames` frames from frame `first` on, seen on the
    // line then. Blocks are too many by the most the instrument can be ahead, as its own blocks
    // showed, within `tolerance` frames, so that a clock of the instrument a little fast or slow
    // moves it and blocks that came whole blocks too soon do not; a block's next is due by the soonest that one of
    // its own has been looked at after its end. Where the instrument ended its block in progress
    // early (held or stopped) one more block may have come, says nothing of its pace, and every
    // block can go on; the look is then the command's, which the instrument's clock follows closely.
    Pace judge(std::int64_t first, std::int64_t blocks, std::int64_t blockFrames, SeenAt seen, double tolerance,
               bool blockEndedEarly) const;
    // The first `handed` blocks judged went on, the rest wait: the pace learns from the blocks
    // that went on only, and only at a look that would have seen a stray block among them, so
    // that a stray block that came nearly on time never moves it.
    void accept(const Pace& pace, std::int64_t handed);
    // The blocks judged were dropped.
    void forgetJudged() { newest_.clear(); }

private:
    static constexpr double kDrift = 1e-3;

    struct Newest {
        std::int64_t end = 0;
        double lag = 0;
    };

    double made(double nowMs) const;
    // Frames the instrument is ahead of the bus's pace at the least, when `made` were made, and
    // at the most, within the frame in the making.
    double leastLeadAt(double made) const;
    double mostLeadAt(double made) const;
    void learn(const Newest& newest);

    bool running_ = false;
    std::int64_t counter_ = 0;
    double framesPerMs_ = 0;
    double startMs_ = 0;
    // The least that one of its own blocks has been looked at behind its instrument: no sooner
    // than it came, so that by then the block after a block has come.
    std::optional<double> onTime_;
    // How far ahead of the bus's pace the instrument was at the least, as its own blocks showed,
    // and the frames made then.
    double lead_ = 0;
    double leadMade_ = 0;
    // The same, had the instrument taken the start as it was written: how far ahead it can be at
    // the most follows it.
    double writtenLead_ = 0;
    // The end of the frames that ended early at the latest boundary, counted from the start.
    double endedEarlyAt_ = 0;
    // The newest blocks of earlier judgements still waiting, with how far behind they came.
    std::deque<Newest> newest_;
};

}  // namespace iozelvark
