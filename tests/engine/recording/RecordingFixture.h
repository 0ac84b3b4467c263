#pragma once

#include "tests/engine/recording/TraceContent.h"
#include "tests/engine/stream/StreamFixture.h"

#include <QTemporaryDir>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zvtest {

// One instrument (3 channels at 128 Hz) recording on file into a temporary root folder.
class RecordingFixture : public StreamFixture {
protected:
    static constexpr std::int64_t kHeaderSize = 0xC000;
    static constexpr int kChannels = 3;
    static constexpr std::int64_t kFrameBytes = 2 * kChannels;

    void SetUp() override;

    // Opens a fresh control with these timings (the fixture's short ones by default), sets the
    // root folder and starts acquiring.
    void openAndAcquire(const std::string& config = kOne192, std::optional<iozelvark::ControlOptions> options = {},
                        const QString& serial = QStringLiteral("QMA/0001"),
                        const std::function<void()>& beforeOpen = {});
    iozelvark::ControlOptions optionsWithLimit(std::int64_t continuationLimit);
    // Turns recording on file on, through the typed member or by DISPID, and waits for its
    // message; false when saving failed.
    bool startSaving(bool lateBound = false);
    // Turns it off and waits until the stop has finished the open file.
    bool stopSaving();
    // Files finished so far, by the host's stop or by the engine itself.
    std::int64_t filesFinished() const;
    // Turns saving off and waits until more files than `finishedBefore` are finished: a fault
    // that ends the link closes the file before the host's stop, which then finds none open.
    bool endSaving(std::int64_t finishedBefore);
    // Waits until the open trace file holds this many more frames than now.
    bool waitForFrames(std::int64_t frames);

    QString root() const { return dir_.path() + "/Data"; }
    std::vector<QString> traceFiles() const;
    // The parts of the series under the root, in their order from the one named "... (1).trc";
    // a test need not catch the first part's name before the series goes on.
    std::vector<QString> seriesParts() const;
    QString tracePath() const;
    static TraceContent read(const QString& path);
    static std::int64_t sizeOf(const QString& path);
    // message events since the instrument was opened, counted without going through every
    // page offer.
    std::int64_t messageCount(qint32 msg, qint32 value) const;

    // Stand-in controls that the shared simulator wrapper does not carry.
    void skipFramesAtResume(int frames) const;

    QTemporaryDir dir_;
    std::vector<QVariantList> messages_;
    std::int64_t savingEnds_ = 0;
};

}  // namespace zvtest
