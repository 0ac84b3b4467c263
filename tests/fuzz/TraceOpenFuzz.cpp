// A recording opened by file, as a device window binds to one, and every header field the
// control hands out afterwards. The input is the file from its header region on.

#include "iozelvark/IOZelvark.h"
#include "tests/fuzz/support/FuzzApplication.h"
#include "tests/fuzz/support/ScratchDir.h"

#include <cstddef>
#include <cstdint>

namespace {

using zvfuzz::FuzzApplication;
using zvfuzz::ScratchDir;

iozelvark::IOZelvark& control()
{
    FuzzApplication::instance();
    static iozelvark::IOZelvark opened;
    return opened;
}

void readFields(iozelvark::IOZelvark& engine)
{
    const double length = engine.totalLengthTime();
    for (const double seconds : {0.0, length, -length, engine.lostTime()}) {
        engine.getTimeFromStart(seconds);
        engine.getDateFromStart(seconds);
        engine.getDayOfWeekFromStart(seconds);
        engine.getRelativeTime(engine.getAbsoluteTime(seconds));
    }
    for (qint32 channel = -1; channel <= engine.channels(); ++channel) {
        engine.read2Plot(channel);
        engine.plot2Read(channel);
        engine.read2PlotUnit(channel);
    }
    engine.serialNumber();
    engine.firmwareStr();
    engine.versionStr();
    engine.site();
    engine.alias();
    engine.code();
    engine.group();
    engine.nameTRC();
    engine.partPath();
    engine.frequency();
    engine.lostSamples();
    engine.device();
    engine.kindOfChannels();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    iozelvark::IOZelvark& engine = control();
    const QString path = ScratchDir::instance().writeTrace("recording.trc", {data, size});
    if (engine.Open(path, 0) == 0)
        readFields(engine);
    FuzzApplication::deliverPosted();
    return 0;
}
