/*
 * Judges every frame once, in the constructor, and answers later questions from the stored
 * verdicts. A frame is tried against the generator's pattern first, then against the zero fill,
 * and is foreign when neither fits.
 */
#include "tests/engine/stream/FileFrames.h"

#include <algorithm>

namespace zvtest {

namespace {

constexpr std::int64_t kPatternFrames = 2048;
constexpr std::uint16_t kZeroSample = 0x8000;

}  // namespace

FileFrames::FileFrames(const TraceContent& trace, int channels) : first_(trace.header.lostSamples())
{
    // Samples after the last whole frame are left out; channels must not be zero.
    const std::size_t frames = trace.samples.size() / static_cast<std::size_t>(channels);
    kinds_.reserve(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const auto sample = trace.samples.begin() + static_cast<std::ptrdiff_t>(i * static_cast<std::size_t>(channels));
        const std::int64_t at = first_ + static_cast<std::int64_t>(i);
        // With 2050 lost samples, frame 3 of the file is stream frame 2053 and must show 5. A
        // frame displaced by exactly 2048 would pass as kept.
        if (generatorFrame(trace.samples, i, channels) == at % kPatternFrames) {
            kinds_.push_back(Kind::Kept);
            ++kept_;
        } else if (std::all_of(sample, sample + channels, [](std::uint16_t s) { return s == kZeroSample; })) {
            kinds_.push_back(Kind::Filled);
            ++filled_;
        } else {
            kinds_.push_back(Kind::Foreign);
        }
    }
}

std::int64_t FileFrames::foreignIn(std::int64_t from, std::int64_t last) const
{
    const std::int64_t begin = std::clamp(from, first_, end()) - first_;
    // Makes the inclusive last exclusive: for a file of frames 100 to 109, asking for 95 to 102
    // counts indexes 0 to 2.
    const std::int64_t stop = std::clamp(last + 1, first_, end()) - first_;
    return std::count(kinds_.begin() + begin, kinds_.begin() + std::max(begin, stop), Kind::Foreign);
}

double FileFrames::keptShare() const
{
    return kinds_.empty() ? 0.0 : static_cast<double>(kept_) / static_cast<double>(kinds_.size());
}

std::string FileFrames::firstForeign() const
{
    const auto found = std::find(kinds_.begin(), kinds_.end(), Kind::Foreign);
    if (found == kinds_.end())
        return {};
    return "frame " + std::to_string(first_ + (found - kinds_.begin())) + " of the stream is no frame the instrument sent there";
}

}  // namespace zvtest
