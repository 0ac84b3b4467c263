#pragma once

#include "tools/zvhost/RecordOptions.h"

#include <QMetaObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <vector>

namespace iozelvark {
class IOZelvark;
}

namespace zvhost {

// One recording on an acquiring instrument in one of the verb's modes: starts it, lets it run
// for the requested seconds of the instrument's own samples (a simulated instrument that runs
// faster than real time records faster too), a failed Save included, and ends it. For as long
// as it lives, the control's close included, it takes every page and alarm the control offers
// and prints "sync-status S D" for each step of a synchronisation as it arrives, and "log LINE"
// for each line the engine logs of what the recording lost, doubted or could not write.
// Problems go to err, one line each.
class RecordingRun {
public:
    RecordingRun(iozelvark::IOZelvark& control, std::ostream& out, std::ostream& err);
    ~RecordingRun();
    RecordingRun(const RecordingRun&) = delete;
    RecordingRun& operator=(const RecordingRun&) = delete;

    bool record(RecordOptions::Mode mode, int seconds);

private:
    void noteMessage(qint32 msg);
    void noteLog(const QString& line);
    void noteSynchronisation(qint32 status, qint32 data);
    bool recordOnFile(int seconds);
    bool recordIntoMemory(int seconds);
    bool recordSynchronised(int seconds);
    // Until the instrument's sample counter reaches the frame, a failed Save included; false
    // when saving failed or the counter stopped moving first.
    bool runUntilFrame(std::int64_t frame);
    // Until the counter has moved on by this many frames; false when it stops moving first.
    bool runOnFor(std::int64_t frames);
    void reportSamplesStopped();
    // Until done() holds; false when the sample counter stands still too long first.
    bool waitWhileMoving(const std::function<bool()>& done);
    bool endFile();
    std::int64_t framesOf(int seconds);

    iozelvark::IOZelvark& control_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<QMetaObject::Connection> connections_;
    bool fileStarted_ = false;
    bool fileEnded_ = false;
    bool savingFailed_ = false;
    bool synchronised_ = false;
    bool synchronisationFailed_ = false;
};

}  // namespace zvhost
