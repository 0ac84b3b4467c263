// A finished recording that lost its end (copied in part, a full disk) opens with what it holds;
// the open says what its header gives and what the file holds.

#include "manager/shell/files/RecordingCutShort.h"

#include "tests/engine/link/TraceFileBuilder.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

using shell::RecordingCutShort;

namespace {

// 20.25 s at the builder's 128 Hz on three channels.
constexpr std::uint32_t kFrames = 2592;
// 60 KB: the header and 2,048 frames, 16 s.
constexpr qint64 kCutAt = 60 * 1024;

struct CutCase {
    const char* name;
    zvtest::TraceFileBuilder recording;
    std::optional<qint64> cutAt;
    const char* note;
};

}  // namespace

TEST(RecordingCutShortTest, AFinishedRecordingThatHoldsLessThanItsHeaderCountsIsSaidSo)
{
    const auto zero = [](std::size_t, std::size_t) { return 0; };
    const auto recording = [&] { return zvtest::TraceFileBuilder().samples(kFrames, zero); };
    const CutCase cases[] = {
        {"cut at 60 KB", recording().finished(kFrames), kCutAt,
            "cut short: its header gives 20.25 s (2592 frames), the file holds 16.0 s (2048 frames)"},
        {"cut inside a frame", recording().finished(kFrames), kCutAt + 5,
            "cut short: its header gives 20.25 s (2592 frames), the file holds 16.0 s (2048 frames)"},
        {"one frame short", recording().finished(kFrames), 0xC000 + (kFrames - 1) * 6,
            "cut short: its header gives 20.25 s (2592 frames), the file holds 20.242 s (2591 frames)"},
        {"cut to its header", recording().finished(kFrames), 0xC000,
            "cut short: its header gives 20.25 s (2592 frames), the file holds 0.0 s (0 frames)"},
        {"whole", recording().finished(kFrames), std::nullopt, ""},
        {"more than counted", recording().finished(kFrames - 128), std::nullopt, ""},
        // Its frames are counted as it ends: a recording still written counts none yet.
        {"unfinished", recording(), kCutAt, ""},
        {"not a recording", recording().unmarked().finished(kFrames), kCutAt, ""},
        {"cut before its samples", recording().finished(kFrames), 0xC000 - 1, ""},
    };
    QTemporaryDir folder;
    int n = 0;
    for (const CutCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.filePath(QStringLiteral("rec%1.trc").arg(++n));
        ASSERT_TRUE(c.recording.write(path));
        if (c.cutAt) {
            ASSERT_TRUE(QFile::resize(path, *c.cutAt));
        }
        EXPECT_EQ(RecordingCutShort::note(path).toStdString(), c.note);
    }
}

TEST(RecordingCutShortTest, AFileThatCannotBeReadSaysNothing)
{
    QTemporaryDir folder;
    EXPECT_EQ(RecordingCutShort::note(folder.filePath(QStringLiteral("missing.trc"))), QString());
    EXPECT_EQ(RecordingCutShort::note(folder.path()), QString());
}
