/*
 * Replays a window of a recorded file and checks that all its pages come. run() opens the file,
 * works out how many pages the window must give, asks for the window and pumps events while the
 * traceReady handler counts and acknowledges pages. The handlers are connected before
 * plotTraceFrame() so that no early signal is missed.
 */
#include "tools/zvhost/ReplayVerb.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "tools/zvhost/FileRoad.h"

#include <QObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ostream>
#include <vector>

namespace zvhost {

namespace {

// Bounds a replay that stops handing out pages; the pages of a real window come far sooner.
constexpr std::chrono::milliseconds kPagesTimeout{60000};
constexpr double kPieceFrames = 512.0;

}  // namespace

// Counts the window in pieces of kPieceFrames, the last one possibly shorter, with one page per
// channel for each piece. The window is cut at the end of the recording: at rate 1000 with 10 s
// held, start 9.5 and length 2 leave min(2000, 10000 - 9500) = 500 frames, so 1 piece, or 4 pages
// on 4 channels. A negative start counts as 0, and a start at or past the end gives 0.
long ReplayVerb::expectedPages(iozelvark::IOZelvark& control, double start, double length)
{
    const double rate = control.frequency();
    const double held = std::round(control.totalLengthTime() * rate);
    const double from = std::floor(rate * std::max(start, 0.0));
    const double frames = std::min(std::floor(rate * length), held - from);
    return frames > 0 ? static_cast<long>(std::ceil(frames / kPieceFrames)) * control.channels() : 0;
}

int ReplayVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<FileRoad::Window> window = FileRoad::parse(arguments);
    if (!window || !window->start || !window->length) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    iozelvark::IOZelvark control;
    if (!FileRoad::open(control, window->path, out))
        return 1;
    long pages = 0;
    bool refused = false;
    QObject::connect(&control, &iozelvark::IOZelvark::plotFileStatus, [&out](qint32 status, qint32 data) {
        out << "plot-status " << status << " " << data << "\n";
    });
    QObject::connect(&control, &iozelvark::IOZelvark::infoError, [&out, &refused](qint32 error, qint32 type) {
        out << "info-error " << error << " " << type << "\n";
        refused = true;
    });
    QObject::connect(&control, &iozelvark::IOZelvark::traceReady, [&](qint32 channel, qint32 point) {
        // At least one element is allocated so that values.front() is valid for an empty slot too.
        std::vector<float> values(static_cast<std::size_t>(std::max(control.sizeSlot(), 1)));
        control.getSamples(channel, point, values.data(), control.sizeSlot());
        out << "trace " << channel << " " << control.sizeSlot() << " " << values.front() << "\n";
        ++pages;
        control.endPlotTraces();
    });
    const long expected = expectedPages(control, *window->start, *window->length);
    control.plotTraceFrame(*window->start, *window->length);
    // With an expected count of 0, page arrivals cannot end the wait; only an info-error or the
    // time limit does.
    const bool complete = platform::pumpUntil([&] { return refused || (expected > 0 && pages >= expected); }, kPagesTimeout);
    if (!complete)
        err << "the replay stopped after " << pages << " pages\n";
    const bool closed = FileRoad::close(control, out, err);
    // A refusal also ends the wait early and leaves complete true, so it has to be tested
    // separately.
    return complete && !refused && closed ? 0 : 1;
}

}  // namespace zvhost
