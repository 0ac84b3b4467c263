/*
 * Feeds one finding at a time to an OutOfStepReport and checks the text and the error code that
 * come out of it. Each case supplies a callable that makes the finding; the fixture runs it
 * against a fresh report, poster and log ring, flushes, and collects what arrives as events. The
 * events are delivered through Qt, so the suite needs a QCoreApplication for as long as its tests
 * run.
 */
#include "iozelvark/control/EngineEvent.h"
#include "iozelvark/control/EventPoster.h"
#include "iozelvark/control/LogRing.h"
#include "iozelvark/stream/OutOfStepReport.h"

#include <QCoreApplication>
#include <QObject>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using iozelvark::EngineEvent;
using iozelvark::EventId;

constexpr int kDataError = 35;

// What a report posts: its log lines, and whether it told the host that frames were dropped.
struct Posted {
    QStringList lines;
    bool dataError = false;
};

struct ReportCase {
    const char* name;
    std::function<void(iozelvark::OutOfStepReport&)> note;
    const char* line;
    bool dataError;
};

class OutOfStepReportTest : public ::testing::TestWithParam<ReportCase> {
protected:
    static void SetUpTestSuite()
    {
        // Qt allows one application object per process, so an existing one is used and left alone
        // at tear-down.
        if (!QCoreApplication::instance())
            app_ = std::make_unique<QCoreApplication>(argc_, argv_);
    }
    // Before the process's exit, which runs after Qt's own clean-up.
    static void TearDownTestSuite() { app_.reset(); }

    Posted report(const std::function<void(iozelvark::OutOfStepReport&)>& note)
    {
        Posted posted;
        // The poster is built on the receiver and the ring, and the report on the poster, so this
        // order of declaration destroys each user before what it uses.
        QObject receiver;
        iozelvark::LogRing ring;
        iozelvark::EventPoster poster(receiver, [&](const EngineEvent& event) {
            // A log event carries a number, not the text; the ring gives up the line for that
            // number. A number it no longer holds adds an empty line, which fails the comparison.
            if (event.id() == EventId::log)
                posted.lines << ring.take(event.args().at(0).toInt()).value_or(QString());
            if (event.id() == EventId::infoError && event.args().at(0).toInt() == kDataError)
                posted.dataError = true;
        }, ring);
        iozelvark::OutOfStepReport report(poster);
        // The rate turns frames into the seconds of the expected lines: at 128, frame 256 is 2.000
        // s and frame 1040 is 8.125 s.
        report.setRate(128);
        note(report);
        report.flush();
        // Delivers the events still queued while the locals they write to exist.
        QCoreApplication::sendPostedEvents();
        return posted;
    }

private:
    // QCoreApplication keeps references to argc and argv, so these must outlive it.
    static inline int argc_ = 1;
    static inline char name_[] = "zv_stream_tests";
    static inline char* argv_[] = {name_, nullptr};
    static inline std::unique_ptr<QCoreApplication> app_;
};

// Frames dropped, or frames named as not the instrument's, are a data error the window shows.
TEST_P(OutOfStepReportTest, NamesWhatWasDroppedOrForeignAndTellsTheHostOfADataError)
{
    const Posted posted = report(GetParam().note);
    ASSERT_EQ(posted.lines.size(), 1) << posted.lines.join(u'\n').toStdString();
    EXPECT_EQ(posted.lines.front(), QString::fromUtf8(GetParam().line));
    EXPECT_EQ(posted.dataError, GetParam().dataError);
}

INSTANTIATE_TEST_SUITE_P(
    Reports, OutOfStepReportTest,
    ::testing::Values(
        ReportCase{"FramesLost", [](iozelvark::OutOfStepReport& r) { r.add(256, 5, 16); },
                   "Stream out of step before frame 256: 5 bytes dropped, 16 frames lost", true},
        ReportCase{"FramesNotSent", [](iozelvark::OutOfStepReport& r) { r.notSent(128, 256, 8); },
                   "Stream: frames 128-255 (1.000 s to 2.000 s) hold 8 frames more than the instrument sent", true},
        ReportCase{"FramesLeftOutAtTheEnd", [](iozelvark::OutOfStepReport& r) { r.leftOut(1024, 1040, 16); },
                   "Stream: frames 1024-1039 (8.000 s to 8.125 s) left out at the end, 16 frames that nothing after them could tell "
                   "from bytes the instrument did not send",
                   true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
