/*
 * Calls the control's getters and drops their results, so only a crash, an exception or a
 * sanitizer report can show a fault. Times are tried at zero, at the total length with both signs
 * and at the lost time.
 */
#include "tests/fuzz/support/ControlFields.h"

#include "iozelvark/IOZelvark.h"

namespace zvfuzz {

void ControlFields::readAll(const iozelvark::IOZelvark& control)
{
    const double length = control.totalLengthTime();
    for (const double seconds : {0.0, length, -length, control.lostTime()}) {
        control.getTimeFromStart(seconds);
        control.getDateFromStart(seconds);
        control.getDayOfWeekFromStart(seconds);
        control.getRelativeTime(control.getAbsoluteTime(seconds));
    }
    // Both ends are included: with 4 channels the numbers run from -1 to 4, so values at and past
    // the edges are asked for too.
    for (qint32 channel = -1; channel <= control.channels(); ++channel) {
        control.read2Plot(channel);
        control.plot2Read(channel);
        control.read2PlotUnit(channel);
    }
    control.serialNumber();
    control.firmwareStr();
    control.versionStr();
    control.versionDevice();
    control.site();
    control.alias();
    control.code();
    control.group();
    control.nameTRC();
    control.partPath();
    control.lostSamples();
    control.device();
    control.kindOfChannels();
    control.siteNumber();
    control.siteNumberTotal();
    control.duration();
    control.activeModules();
    control.moduleLinked();
}

}  // namespace zvfuzz
