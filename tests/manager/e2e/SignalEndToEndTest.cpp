// The program started as main starts it and ended from outside, as a log-out, a closed terminal
// or Ctrl+C ends it: by a signal, while it records and while a box waits for an answer.
#include "iozelvark/IOZelvark.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/fleet/grid/Grid.h"
#include "manager/fleet/list/DeviceList.h"
#include "manager/fleet/list/FormLink.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/windows/WindowOpener.h"
#include "manager/shell/settings/IniSettingsCodec.h"
#include "manager/shell/startup/TerminationSignals.h"
#include "platform/files/File.h"
#include "tests/engine/recording/TraceContent.h"
#include "tests/manager/e2e/ProgramTestSupport.h"
#include "tests/support/Simulator.h"
#include "tests/support/StandardErrorCapture.h"

#include <QFileInfo>
#include <QMessageBox>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>

#include <sys/types.h>
#include <unistd.h>

namespace {

const char kAcquiringInstrument[] = "nodes = 1\n"
                                    "node.0.model = 192\n"
                                    "node.0.serial = SIM0001\n"
                                    "node.0.acquiring = 1\n";
const QString kSignalledSerial = QStringLiteral("SIM0001");

class SignalEndToEndTest : public e2etest::ProgramFixture {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kAcquiringInstrument);
    }

    // The window of the instrument records into a file that has begun to fill; its path.
    QString startRecording()
    {
        devicewindow::FormPlotter* window = nullptr;
        EXPECT_TRUE(QTest::qWaitFor([&] { return (window = e2etest::deviceWindowOf(main(), kSignalledSerial)) != nullptr; },
            e2etest::kGenerousMs));
        if (!window)
            return {};
        const auto tool = [&](const char* key) -> shell::Tool& { return window->tools().tool(QString::fromLatin1(key)); };
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return tool("ID_ViewTraces").isPressed() && tool("ID_Save").isEnabled(); }, e2etest::kGenerousMs));
        e2etest::clickTool(*window, "ID_Save");
        devicewindow::WindowEnginePort& engine = window->engine();
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine.nameTRC().endsWith(QStringLiteral(".trc")); }, e2etest::kGenerousMs));
        const QString path = QDir(engine.pathFile()).filePath(engine.site().trimmed() + u'/' + engine.partPath())
            + u'/' + engine.nameTRC();
        const qint64 header = static_cast<qint64>(iozelvark::protocol::HeaderImage().bytes().size());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(path).size() > header; }, e2etest::kGenerousMs))
            << path.toStdString();
        return path;
    }

    static void signalProgram(int signal) { ASSERT_EQ(::kill(::getpid(), signal), 0); }

    std::optional<shell::IniSettings> storedSettings()
    {
        QFile file(context().settingsStore().settingsFilePath());
        return file.open(QIODevice::ReadOnly) ? shell::decodeIniSettings(file.readAll()) : std::nullopt;
    }

    bool logHas(const QString& text) { return !logLines().filter(text).isEmpty(); }

    // The end the operator's Exit takes: the windows gone, the recording finished whole, the
    // settings and the places stored.
    void expectEndedAsExitEnds(const QString& path)
    {
        EXPECT_FALSE(main().isVisible());
        EXPECT_TRUE(context().plotterWindows().empty());

        const zvtest::TraceContent trace = zvtest::readTraceContent(path);
        EXPECT_EQ(trace.header.finishedFlag(), 1);
        const int channels = trace.header.channels();
        ASSERT_GT(channels, 0);
        EXPECT_GT(trace.header.samplesPerChannel(), 0u);
        EXPECT_EQ(trace.samples.size(), trace.header.samplesPerChannel() * static_cast<std::size_t>(channels));
        iozelvark::IOZelvark reader;
        const QFileInfo file(path);
        ASSERT_TRUE(reader.setFileNameTRC(file.path(), file.fileName()));
        EXPECT_EQ(reader.Open(path, 0), 0);
        EXPECT_GT(reader.totalLengthTime(), 0.0);

        const std::optional<shell::IniSettings> stored = storedSettings();
        ASSERT_TRUE(stored) << "the end wrote the settings";
        const shell::FormGeometry& place = context().settings().mainWindow;
        EXPECT_GT(place.width, 0);
        EXPECT_EQ(stored->mainWindow.width, place.width);
        EXPECT_EQ(stored->mainWindow.height, place.height);
        EXPECT_EQ(stored->mainWindow.left, place.left);
        EXPECT_EQ(stored->mainWindow.top, place.top);
    }
};

class SignalRequestTest : public SignalEndToEndTest, public ::testing::WithParamInterface<int> {};

// The end the operator's Exit takes: the recording finished whole, the settings and the places
// stored.
TEST_P(SignalRequestTest, EndsARecordingProgramAsExitDoes)
{
    startWithWindowOpen(kSignalledSerial, e2etest::shortTiming());
    const QString path = startRecording();
    ASSERT_FALSE(path.isEmpty());
    QFile::remove(context().settingsStore().settingsFilePath());

    signalProgram(GetParam());
    ASSERT_TRUE(QTest::qWaitFor([this] { return main().shutDown(); }, e2etest::kGenerousMs));
    const QString name = shell::TerminationSignals::name(GetParam());
    EXPECT_TRUE(logHas(name + QStringLiteral(" received"))) << logLines().join(u'\n').toStdString();
    expectEndedAsExitEnds(path);
}

INSTANTIATE_TEST_SUITE_P(EachRequest, SignalRequestTest, ::testing::ValuesIn(shell::TerminationSignals::kSignals),
    [](const ::testing::TestParamInfo<int>& info) { return shell::TerminationSignals::name(info.param).toStdString(); });

// What a log-out or a closed terminal sends: a second signal at once or a moment after the
// first, while the end runs. It is the same request; every end finishes the recording and stores
// the settings. A few ends per case, each in a program of its own.
struct SignalPairCase {
    const char* name;
    int first;
    int second;
    std::chrono::milliseconds gap;
};

void PrintTo(const SignalPairCase& pair, std::ostream* out)
{
    *out << pair.name;
}

constexpr int kEndsPerSignalPair = 3;

class SignalPairTest : public SignalEndToEndTest, public ::testing::WithParamInterface<SignalPairCase> {
protected:
    // The end outlasts the longest gap: the second signal comes while it runs.
    static shell::ShellTiming endOutlastingTheGaps()
    {
        shell::ShellTiming timing = e2etest::shortTiming();
        timing.shutdownPause = std::chrono::milliseconds(600);
        return timing;
    }

    // The second signal, at once or after the gap; true once it went, with whether the end had
    // finished by then.
    void signalTwice(const SignalPairCase& pair, QObject& guard, bool& secondSent, bool& endedBeforeSecond)
    {
        signalProgram(pair.first);
        const auto second = [this, pair, &secondSent, &endedBeforeSecond] {
            endedBeforeSecond = main().shutDown();
            signalProgram(pair.second);
            secondSent = true;
        };
        if (pair.gap.count() == 0)
            second();
        else
            QTimer::singleShot(pair.gap, &guard, second);
    }
};

TEST_P(SignalPairTest, EveryEndFinishesTheRecordingAndStoresTheSettings)
{
    const SignalPairCase pair = GetParam();
    const QString firstReceived = shell::TerminationSignals::name(pair.first) + QStringLiteral(" received");
    for (int end = 1; end <= kEndsPerSignalPair; ++end) {
        SCOPED_TRACE(testing::Message() << "end " << end);
        reloadInstruments();
        startWithWindowOpen(kSignalledSerial, endOutlastingTheGaps());
        const QString path = startRecording();
        ASSERT_FALSE(path.isEmpty());
        QFile::remove(context().settingsStore().settingsFilePath());

        QObject guard;
        bool secondSent = false;
        bool endedBeforeSecond = false;
        signalTwice(pair, guard, secondSent, endedBeforeSecond);
        ASSERT_TRUE(QTest::qWaitFor([&] { return secondSent && main().shutDown(); }, e2etest::kGenerousMs));
        EXPECT_FALSE(endedBeforeSecond);
        const QStringList requests = logLines().filter(QStringLiteral(" received: the program ends"));
        ASSERT_EQ(requests.size(), 1) << requests.join(u'\n').toStdString();
        EXPECT_TRUE(requests.front().contains(firstReceived)) << requests.front().toStdString();
        expectEndedAsExitEnds(path);
        if (HasFailure())
            return;
        program_.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(LogOut, SignalPairTest,
    ::testing::Values(SignalPairCase{"TermThenHupAtOnce", SIGTERM, SIGHUP, std::chrono::milliseconds(0)},
        SignalPairCase{"HupThenTermAfter200ms", SIGHUP, SIGTERM, std::chrono::milliseconds(200)},
        SignalPairCase{"TermTwice50msApart", SIGTERM, SIGTERM, std::chrono::milliseconds(50)}),
    [](const ::testing::TestParamInfo<SignalPairCase>& info) { return std::string(info.param.name); });

// Writes to one file refused, as to a file made immutable, while it lives.
class RefusedWrites {
public:
    explicit RefusedWrites(const QString& path) { platform::File::failWritesOf(path.toStdString()); }
    ~RefusedWrites() { platform::File::failWritesOf({}); }
    RefusedWrites(const RefusedWrites&) = delete;
    RefusedWrites& operator=(const RefusedWrites&) = delete;
};

// The log window goes with the program: from the signal on, what the end says goes to standard
// error as well, where a desktop's journal keeps it, a recording it cannot finish above all.
TEST_F(SignalEndToEndTest, ARecordingTheEndCannotFinishIsNamedOnStandardError)
{
    startWithWindowOpen(kSignalledSerial, e2etest::shortTiming());
    const QString path = startRecording();
    ASSERT_FALSE(path.isEmpty());
    const RefusedWrites refused(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return logHas(QStringLiteral("Save failed: the recording file \"%1\"").arg(path)); },
        e2etest::kGenerousMs));
    const zvtest::StandardErrorCapture errors;
    ASSERT_TRUE(errors.capturing());

    signalProgram(SIGTERM);
    ASSERT_TRUE(QTest::qWaitFor([this] { return main().shutDown(); }, e2etest::kGenerousMs));
    const auto said = [&errors](const QString& text) {
        const QStringList lines = errors.text().split(u'\n');
        return std::ranges::any_of(lines, [&text](const QString& line) {
            return line.startsWith(QStringLiteral("ZelvarkManager: ")) && line.contains(text);
        });
    };
    const QString unfinished = QStringLiteral("The recording file \"%1\" cannot be finished (").arg(path);
    EXPECT_TRUE(QTest::qWaitFor([&] { return said(unfinished); }, e2etest::kGenerousMs)) << errors.text().toStdString();
    EXPECT_TRUE(said(QStringLiteral("SIGTERM received: the program ends as on Exit")));
    EXPECT_EQ(zvtest::readTraceContent(path).header.finishedFlag(), 0);
}

// Nobody is there: a box that stands when the signal comes is closed with its escape answer, and
// the end's own box (settings that cannot be saved) does not wait either.
TEST_F(SignalEndToEndTest, NoBoxHoldsTheEnd)
{
    startWithWindowOpen(kSignalledSerial, e2etest::shortTiming());
    const QString settingsFile = context().settingsStore().settingsFilePath();
    QFile::remove(settingsFile);
    ASSERT_TRUE(QDir().mkpath(settingsFile));

    std::optional<shell::Prompter::Answer> answer;
    e2etest::whenShown<QMessageBox>([] { return e2etest::visibleTopLevel<QMessageBox>(); },
        [](QMessageBox&) { signalProgram(SIGTERM); });
    QTimer::singleShot(0, [this, &answer] {
        answer = context().prompter().ask(shell::Prompter::Icon::Question, QStringLiteral("Question"),
            QStringLiteral("Go on?"), shell::Prompter::Buttons::YesNo);
    });
    ASSERT_TRUE(QTest::qWaitFor([this] { return main().shutDown(); }, e2etest::kGenerousMs));
    ASSERT_TRUE(answer);
    EXPECT_EQ(*answer, shell::Prompter::Answer::No);
    EXPECT_EQ(e2etest::visibleTopLevel<QMessageBox>(), nullptr);
    EXPECT_TRUE(logHas(QStringLiteral("The settings could not be saved to"))) << logLines().join(u'\n').toStdString();
}

// The first instrument records; the third answers on a slow line, so that its open waits for it.
const char kOpeningInstruments[] = "nodes = 3\n"
                                   "node.0.model = 192\n"
                                   "node.0.serial = SIM0001\n"
                                   "node.0.acquiring = 1\n"
                                   "node.1.model = 192\n"
                                   "node.1.serial = SIM0002\n"
                                   "node.2.model = 192\n"
                                   "node.2.serial = SIM0003\n";
constexpr int kSlowNode = 2;
// Bytes a second: each of the open's replies takes a good part of the line's read time-out.
constexpr double kSlowLine = 30000;

class SignalWhileOpeningTest : public SignalEndToEndTest {
protected:
    static void SetUpTestSuite()
    {
        e2etest::ProgramFixture::SetUpTestSuite();
        useInstruments(kOpeningInstruments);
    }

    // The end's pause after closing the bound windows is over at the first look.
    static shell::ShellTiming endWithoutPause()
    {
        shell::ShellTiming timing = e2etest::shortTiming();
        timing.shutdownPause = std::chrono::milliseconds(1);
        return timing;
    }

    fleet::FormLink& link() { return program_->wiring().deviceList().form(); }
    bool listedAll()
    {
        return QTest::qWaitFor([this] { return link().MSHFlexGridLink.Rows() == 4; }, e2etest::kGenerousMs);
    }
    bool bound(const QString& serial)
    {
        for (const auto& window : context().plotterWindows()) {
            if (window->members().binding == shell::BindingState::Bound && window->getSerialNumber().trimmed() == serial)
                return true;
        }
        return false;
    }

    zvtest::Simulator simulator_{qEnvironmentVariable("ZELVARK_D2XX").toStdString()};
};

// A log-out while "Open ALL" opens the windows: the end comes between two opens, as its timer
// finds the program free there, and the next open then waits for its slow instrument. The end
// waits until every open has returned, then ends the program as Exit does: no window is bound
// while it runs, and the recording is finished.
TEST_F(SignalWhileOpeningTest, TheEndWaitsForTheOpensUnderWay)
{
    startWithWindowOpen(kSignalledSerial, endWithoutPause());
    const QString path = startRecording();
    ASSERT_FALSE(path.isEmpty());
    ASSERT_TRUE(listedAll());
    ASSERT_EQ(link().rows().serialOf(3).trimmed(), QStringLiteral("SIM0003")) << "the slow instrument opens last";
    ASSERT_TRUE(simulator_.setLinkRate(kSlowNode, kSlowLine));

    bool signalled = false;
    bool boundWhileEnding = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool binding = context().neighbours().windows.isBinding();
        boundWhileEnding = boundWhileEnding || (binding && main().shuttingDown());
        if (signalled || binding || !bound(QStringLiteral("SIM0002")))
            return;
        signalled = true;
        signalProgram(SIGTERM);
        signalProgram(SIGHUP);
        main().close();
    });
    watch.start();
    QTest::mouseClick(&link().CommandSelectAll, Qt::LeftButton);
    ASSERT_TRUE(signalled) << "the end came between two opens";
    EXPECT_TRUE(bound(QStringLiteral("SIM0003"))) << "the open under way ended as without the end";
    ASSERT_TRUE(QTest::qWaitFor([this] { return main().shutDown(); }, e2etest::kGenerousMs));
    watch.stop();
    EXPECT_FALSE(boundWhileEnding);
    EXPECT_EQ(logLines().filter(QStringLiteral(" received: the program ends")).size(), 1);
    expectEndedAsExitEnds(path);
}

}  // namespace
