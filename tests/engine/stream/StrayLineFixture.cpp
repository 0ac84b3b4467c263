/*
 * Sets up a simulated line of a chosen channel count, rate and speed, puts stray blocks on it, and
 * compares the files recorded from it with what the log said. openLine must come first, because
 * the block size and the frame counts are worked out from the line it stores. The log readers go
 * through the fired log events and return sums or offending lines, leaving the verdict to the
 * test.
 */
#include "tests/engine/stream/StrayLineFixture.h"

#include "standin/exports/SimControl.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <thread>

#include <dlfcn.h>

namespace zvtest {

namespace {

constexpr int kBlocksPerSecond = 16;

std::string lineConfig(int channels, int rate, double linkRate)
{
    // The link rate is cast to a whole number because to_string of a double would append decimals.
    std::string text = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\nnode.0.status.1 = " + std::to_string(channels)
                       + "\nnode.0.status.2 = " + std::to_string(rate) + "\nlink_rate = " + std::to_string(static_cast<long long>(linkRate)) + "\n";
    // Twelve channels: the three channel groups, trigger, marker and time.
    if (channels == 12) {
        for (const int group : {5, 6, 7, 8, 9, 19})
            text += "node.0.status." + std::to_string(group) + " = 1\n";
    }
    return text;
}

}  // namespace

void StrayLineFixture::openLine(const Line& line, Host host)
{
    line_ = line;
    openAndAcquire(lineConfig(line.channels, line.rate, line.linkRate));
    ASSERT_TRUE(sim().setTimeScale(line.scale));
    if (host == Host::None)
        return;
    host_ = std::make_unique<PageHost>(control());
    if (host == Host::HeldUp) {
        // Both times shrink with the clock's scale, so the reader is held for the same share of
        // the stream at any speed; at scale 4 each is a quarter as long.
        const auto hold = std::chrono::duration<double, std::milli>(kHoldMs / line.scale);
        const auto every = std::chrono::duration<double, std::milli>(kHoldEveryMs / line.scale);
        // The lambda keeps its own heldAt, hence mutable. It starts at creation and is reset after
        // each sleep, so the interval runs from the end of one hold to the start of the next.
        host_->onPage = [hold, every, heldAt = std::chrono::steady_clock::now()]() mutable {
            if (std::chrono::steady_clock::now() - heldAt < every)
                return;
            std::this_thread::sleep_for(hold);
            heldAt = std::chrono::steady_clock::now();
        };
    }
    // Pages are asked for only once the host is connected and its handler set, so the first one is
    // not missed.
    control().setTransmittingToDisplay(true);
}

int StrayLineFixture::blockBytes() const
{
    // Frames per block, times channels, times two bytes a sample: 128 / 16 * 3 * 2 = 48. The
    // division comes first and drops a remainder, so the rate should be a multiple of 16.
    return line_.rate / kBlocksPerSecond * line_.channels * 2;
}

bool StrayLineFixture::setStrayBlocks(int everyBlocks, unsigned int seed) const
{
    // With everyBlocks at 0 the size is 0 too, which ends the strays.
    return strayBytes(everyBlocks > 0 ? blockBytes() : 0, everyBlocks, seed) == 0;
}

int StrayLineFixture::strayBytes(int bytes, int everyBlocks, unsigned int seed) const
{
    // RTLD_NOLOAD only finds a library that is already loaded, so the setting reaches the running
    // simulator and not a second copy. A missing library or function gives -1.
    void* module = dlopen(libraryPath().c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!module)
        return -1;
    const auto set = reinterpret_cast<decltype(&ZvSim_SetStrayBytes)>(dlsym(module, "ZvSim_SetStrayBytes"));
    const int result = set ? set(0, bytes, everyBlocks, 0, seed) : -1;
    dlclose(module);
    return result;
}

bool StrayLineFixture::waitForLineFrames(std::int64_t frames)
{
    // The base class counts in frames of kChannels channels, so the number is converted by sample
    // count: if kChannels is 3, 100 frames of twelve channels become 400.
    return waitForFrames(frames * line_.channels / kChannels);
}

FileFrames StrayLineFixture::judge(const QString& path) const
{
    return FileFrames(read(path), line_.channels);
}

void StrayLineFixture::reportKept(const FileFrames& file) const
{
    const QString percent = QString::number(100.0 * file.keptShare(), 'f', 1);
    ::testing::Test::RecordProperty("frames_kept_percent", percent.toStdString());
    std::cout << "frames kept: " << percent.toStdString() << " % of " << file.frames() << " (" << file.filled() << " filled, "
              << file.foreign() << " the instrument did not send)" << std::endl;
}

std::vector<QString> StrayLineFixture::windowLog() const
{
    std::vector<QString> lines;
    for (const QVariantList& line : fired(kLog)) {
        // A second argument of 0 marks a line for the window; lines with another value are left
        // out.
        if (line[1].toInt() == 0)
            lines.push_back(line[0].toString());
    }
    return lines;
}

std::int64_t StrayLineFixture::framesSaidLost() const
{
    static const QRegularExpression kLost(QStringLiteral("^Stream out of step before frame \\d+: \\d+ bytes dropped, (\\d+) frames lost$"));
    std::int64_t lost = 0;
    for (const QString& line : windowLog()) {
        if (const QRegularExpressionMatch match = kLost.match(line); match.hasMatch())
            lost += match.captured(1).toLongLong();
    }
    return lost;
}

std::vector<std::string> StrayLineFixture::untrueForeignLines(const std::vector<FileFrames>& files) const
{
    // The time span in brackets is optional, so lines with and without it are both checked.
    static const QRegularExpression kForeign(
        QStringLiteral("^Stream: frames (\\d+)-(\\d+)(?: \\([^)]*\\))? hold (\\d+) frames the instrument did not send$"));
    std::vector<std::string> untrue;
    for (const QString& line : windowLog()) {
        const QRegularExpressionMatch match = kForeign.match(line);
        if (!match.hasMatch())
            continue;
        std::int64_t held = 0;
        // The count is summed over the files given: a line that says 8 is true if they hold 5 and
        // 3 in its range, and is returned if they hold 5 and 2.
        for (const FileFrames& file : files)
            held += file.foreignIn(match.captured(1).toLongLong(), match.captured(2).toLongLong());
        if (held != match.captured(3).toLongLong())
            untrue.push_back(line.toStdString() + " (the files hold " + std::to_string(held) + ")");
    }
    return untrue;
}

std::vector<std::string> StrayLineFixture::doubtLines() const
{
    std::vector<std::string> doubts;
    for (const QString& line : windowLog()) {
        if (line.endsWith(QStringLiteral("could not be checked for frames the instrument did not send")))
            doubts.push_back(line.toStdString());
    }
    return doubts;
}

}  // namespace zvtest
