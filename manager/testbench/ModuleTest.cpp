/*
 * Runs the frequency-response test by keeping the bridge, the generator, the device windows and
 * the bench window on the same test point. testPointIndex is the shared state: prepareTestStep()
 * arms the bridge for it, programGenerator() sets the generator to it and startStepProgress()
 * measures it. initTest() has to come first, since it gives the bridge the buffers it fills. A
 * full test prepares tools, channels and results, starts acquisition, and then begins its first
 * step through the form. The context and the form are fetched on use, because neither need exist
 * when the bench is constructed.
 */
#include "manager/testbench/ModuleTest.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/log/Log.h"
#include "manager/shell/mainwindow/MDIFormMain.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/ports/ShellEnginePort.h"
#include "manager/shell/settings/IniSettings.h"
#include "manager/shell/tools/ToolSet.h"
#include "manager/testbench/BenchPause.h"
#include "manager/testbench/FormTest.h"
#include "manager/testbench/MainToolbar.h"
#include "manager/testbench/TestDurationList.h"
#include "manager/testbench/TestLog.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/link/IoErrors.h"
#include "manager/testbench/plot/TestPlot.h"
#include "platform/OleColor.h"
#include "platform/sync/PumpUntil.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace testbench {

namespace {

constexpr int kDeviceNotOpen = 58;
// Both sizes come to 128 samples a second: 1280 over the ten second page, 128 over the one second
// page.
constexpr int kSlowSamples = 1280;
constexpr int kFastSamples = 128;
constexpr double kSlowPage = 10.0;
constexpr double kFastPage = 1.0;
constexpr int kGroupChannels = 3;
constexpr int kMostChannels = 7;
constexpr int kSlowPageSeconds = 10;

const QString kAcquire = QStringLiteral("ID_Acquire");

}  // namespace

// The callbacks capture this and reach the form and the context when called, not during
// construction. Inside them this->context() is spelled out because the plain name would mean the
// constructor's parameter.
ModuleTest::ModuleTest(ContextSource context, platform::TimerHost& timers, const shell::ShellTiming& timing,
    GeneratorLink::LineMaker makeLine)
    : context_(std::move(context)),
      timers_(timers),
      timing_(timing),
      samples_(std::make_unique<TestSampleBuffers>()),
      generator_(std::move(makeLine), {timing.generatorOpenLimit, timing.generatorReadLimit, timing.benchCommandPause}),
      progress_(timers, timing.benchSecondTick, results_,
          {[this](const QString& text) { form().step().numMean().setText(text); },
              [this] { form().plot().drawTestCurves(); }}),
      report_([this](const QString& text) { addTestLine(text); },
          [this](const QString& text) { this->context().log().addLogLine(text); })
{
}

ModuleTest::~ModuleTest()
{
    // The QPointer reads null once the form has been destroyed elsewhere, for instance along with
    // the MDI area, so nothing is deleted twice.
    if (form_)
        delete &form_->subWindow();
}

FormTest& ModuleTest::form()
{
    // A form that was destroyed also reads as null, so the next call makes a new one.
    if (!form_)
        form_ = new FormTest(context().mainWindow().mdiArea(), *this);
    return *form_;
}

// Unlike form(), this does not create the window; it gives null when none is loaded.
FormTest* ModuleTest::loadedForm() const
{
    return form_.data();
}

void ModuleTest::initTest()
{
    layoutEnabled = true;
    // Makes the next successful opening reset the generator.
    firstGeneratorOpen = true;
    handBuffersToBridge();
}

// The bridge receives raw addresses, so these buffers must neither move nor be freed while it may
// still write to them.
void ModuleTest::handBuffersToBridge()
{
    shell::BridgeApi& bridge = context().bridge();
    for (int c = 0; c < VppDevStdBuffers::kSlots; ++c) {
        VppDevStdBuffers::Slot& slot = results_.slot(c);
        bridge.setHandleBufferVppDevStd(
            static_cast<std::int16_t>(c), slot.vpp.data(), slot.deviation.data(), slot.third.data());
    }
    for (int i = 0; i < TestSampleBuffers::kBuffers; ++i)
        bridge.setHandleBufferDatiTest(static_cast<std::int16_t>(i), samples_->buffer(i));
}

void ModuleTest::showAndFocus()
{
    form().showAndFocus();
}

void ModuleTest::addTestLine(const QString& text)
{
    form().log().addTestLine(text);
}

void ModuleTest::clearTestLines()
{
    form().log().clearTestLines();
}

void ModuleTest::printError(int code)
{
    form().printError(code);
}

void ModuleTest::untickFullTest()
{
    form().checkFullTest().setChecked(false);
}

bool ModuleTest::prepareTestStep()
{
    // Besides refusing the step, this check guarantees the valid window index that currentWindow()
    // needs below.
    if (!deviceReady())
        return false;
    const TestPoint& point = points_.at(testPointIndex);
    TestStepFrame& step = form().step();
    step.numMean().setText(StepProgress::caption(0, 0));
    platform::pumpOnce();
    shell::BridgeApi& bridge = context().bridge();
    bridge.setEnabledView(false);
    // At 0.1 Hz one period lasts 10 s, so a one second page could not hold it.
    const bool slow = point.frequency < 1.0f;
    currentWindow().setSecondValue(slow ? kSlowPage : kFastPage);
    benchPause(timing_.benchSettlePause);
    // The amplitude is peak to peak: at 4 V the half swing is 2 V, and the gain of 2 / 4 brings it
    // to 1. An amplitude in the table must therefore not be zero.
    bridge.setTest(static_cast<std::int16_t>(testPointIndex), point.frequency, 2 * point.frequency,
        slow ? kSlowSamples : kFastSamples, 2 / point.amplitude, TestDurationList::seconds(step.comboDurate().currentIndex()),
        step.stabilization().isChecked());
    // Means gathered under the former settings would mix with the new ones, so a running step
    // starts over.
    if (progress_.isRunning())
        startStepProgress();
    return true;
}

// A page holds whole periods of every test point: a second of samples from 1 Hz up, ten below.
// The results are the response's peak to peak per volt peak to peak of the generator: the
// bridge's gain of 2 / amplitude would scale a half swing, and the means measure the whole one.
void ModuleTest::startStepProgress()
{
    const TestPoint& point = points_.at(testPointIndex);
    shell::DeviceWindowPort& window = windowZero();
    const std::int32_t rate = window.control().frequency();
    // A rate of zero or less falls back to 128 samples a second. At 128 a second, a 0.5 Hz point
    // gets a page of 1280 samples, which is five periods.
    const int pageSamples = (rate > 0 ? rate : kFastSamples) * (point.frequency < 1.0f ? kSlowPageSeconds : 1);
    progress_.start(window, {testPointIndex, 1 / point.amplitude, pageSamples});
}

void ModuleTest::stopStepProgress()
{
    progress_.stop();
}

void ModuleTest::startFullTest()
{
    FormTest& f = form();
    // The clock and any running step stop before the preparation, which pumps events several times
    // and so could let a tick in halfway.
    f.timerSecond().stop();
    f.stopSingleTest(QStringLiteral("A full test began."));
    f.step().timeFullTest().setText(QStringLiteral("[00:00:00]"));
    elapsedSeconds = 0;
    clearTestLines();
    prepareFullTest();
    drawTestFrame();
    platform::pumpOnce();
    if (f.step().phase().isChecked())
        context().bridge().startPhaseTest(1.0f, 0.0f);
    // Acquisition starts after prepareFullTest(), which releases this same tool. Pressing through
    // stepTools_ records it as pressed by the test.
    stepTools_.press(mainToolbar(), kAcquire);
    platform::pumpOnce();
    addTestLine(QStringLiteral("Start full test [") + today() + QStringLiteral("]"));
    f.timerSecond().start();
    f.startSingleTest();
}

void ModuleTest::endFullTest()
{
    FormTest& f = form();
    if (f.step().singleTest().isChecked())
        f.stopSingleTest(QStringLiteral("The full test ended."));
    addTestLine(QString(40, u'-'));
    addTestLine(QStringLiteral("End full test. [") + today() + QStringLiteral("]"));
    f.timerSecond().stop();
    // The spectrum is saved only if the tool was pressed, and after its release has been followed
    // by a round of events.
    if (mainToolbar().releaseIfPressed(QStringLiteral("ID_SaveOnHardDisk"))) {
        platform::pumpOnce();
        context().bridge().saveSpectrum();
    }
}

void ModuleTest::prepareFullTest()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    shell::ShellContext& c = context();
    c.mainFrame().setStatusText(QString());
    MainToolbar tools = mainToolbar();
    // Acquisition is released before channels and page change; the pause is spent only when it was
    // really running.
    if (tools.releaseIfPressed(kAcquire)) {
        benchPause(timing_.benchCommandPause);
        platform::pumpOnce();
    }
    for (const char* key : {"ID_MeanViewTraces", "ID_Filter"}) {
        tools.release(QString::fromLatin1(key));
        platform::pumpOnce();
    }
    const int channels = selectTestChannels();
    platform::pumpOnce();
    for (const char* key : {"ID_SiteNumber", "ID_Freq", "ID_Duration"}) {
        tools.selectEntry(QString::fromLatin1(key), 0);
        platform::pumpOnce();
    }
    shell::DeviceWindowPort& window = currentWindow();
    window.setSecondValue(kFastPage);
    platform::pumpOnce();
    // The combo counts from zero, so seven channels select index 6.
    window.tools().setComboIndex(QStringLiteral("ID_Channels"), channels - 1);
    platform::pumpOnce();
    window.tools().setComboIndex(QStringLiteral("ID_FirstChannel"), 0);
    platform::pumpOnce();
    // Set directly as well as through the combo, because a combo already on the last entry signals
    // no change.
    testPointIndex = TestPointTable::kLastPoint;
    form().step().comboFreq().setCurrentIndex(TestPointTable::kLastPoint);
    platform::pumpOnce();
    clearTestResults();
    QApplication::restoreOverrideCursor();
    platform::pumpOnce();
}

int ModuleTest::selectTestChannels()
{
    MainToolbar tools = mainToolbar();
    tools.releaseIfPressed(kAcquire);
    TestStepFrame& step = form().step();
    int n = 0;
    for (const QCheckBox* group : {&step.chHigh(), &step.chLow(), &step.chAcceler()})
        n += group->isChecked() ? kGroupChannels : 0;
    n += step.chTrigger().isChecked() ? 1 : 0;
    // Only all three groups together exceed seven: they make 9, or 10 with the trigger. Dropping
    // the accelerometers leaves 6 or 7.
    if (n > kMostChannels) {
        step.chAcceler().setChecked(false);
        n -= kGroupChannels;
    }
    // A count of 1 means the trigger alone, so the high group is added and the count becomes 4.
    if (n == 1) {
        step.chHigh().setChecked(true);
        n = kGroupChannels + 1;
    }
    const std::array<std::pair<const char*, const QCheckBox*>, 4> tools4{{{"ID_Low", &step.chLow()},
        {"ID_Accelerometer", &step.chAcceler()}, {"ID_Trigger", &step.chTrigger()}, {"ID_High", &step.chHigh()}}};
    // The boxes are read here, after the corrections above, so the pressed tools agree with the
    // returned count.
    for (const auto& [key, box] : tools4) {
        tools.setPressed(QString::fromLatin1(key), box->isChecked());
        platform::pumpOnce();
    }
    return n;
}

void ModuleTest::clearTestResults()
{
    results_.clear(TestPointTable::kPoints);
}

bool ModuleTest::openGenerator(int port)
{
    const IoError error = generator_.open(port, firstGeneratorOpen);
    if (!error.failed() && firstGeneratorOpen) {
        // The reset has put the generator at 0.1 Hz, which is taken as point 0, so the next
        // programming does not count as going down.
        previousPointIndex = 0;
        // Cleared on success only: after a failed first opening, the next attempt still asks for
        // the reset.
        firstGeneratorOpen = false;
    }
    if (error.failed())
        reportOpenFailure(error);
    return !error.failed();
}

// A line that does not answer is most likely off or unplugged; anything else is told as it is,
// also in the program's log, which outlives the test log's list.
void ModuleTest::reportOpenFailure(const IoError& error)
{
    // A timeout is recognised by its description text, not by its number.
    const QString text = error.description == ioerrors::timeout().description
        ? QStringLiteral("The device Agilent 33120A is off or the wire is unplugged.")
        : QStringLiteral("Set IO error:\r\n") + error.description;
    addTestLine(text);
    context().log().addLogLine(text);
}

void ModuleTest::closeGenerator()
{
    generator_.close();
    form().stopSingleTest(QStringLiteral("The generator was closed."));
    addTestLine(QStringLiteral("Close COM"));
}

bool ModuleTest::programGenerator()
{
    // A lower index is taken as a lower frequency, which relies on the table rising in frequency.
    // An unchanged index counts as not going down. previousPointIndex is read but not updated
    // here.
    const IoError error = generator_.program(points_.at(testPointIndex), testPointIndex < previousPointIndex);
    if (error.failed())
        form().stopWithError(QStringLiteral("Error: %1 - %2").arg(error.number).arg(error.description));
    return !error.failed();
}

void ModuleTest::logErrorCode()
{
    constexpr int kLineEnd = 2;
    QByteArray reply;
    // The last two bytes are cut as the line end. The minimum keeps chopped() within the reply's
    // length, so a reply of one byte becomes an empty line.
    if (!generator_.readError(reply).failed())
        addTestLine(QString::fromLatin1(reply.chopped(std::min<qsizetype>(kLineEnd, reply.size()))));
}

void ModuleTest::drawTestFrame()
{
    FormTest& f = form();
    // The picture gets its place and size first, since the frame is drawn into it.
    f.placePicture();
    f.plot().drawTestFrame();
}

QColor ModuleTest::traceColour(int kind) const
{
    // Guards the index into the colour settings; a kind outside the table is drawn in black.
    if (kind < 0 || kind >= shell::kChannelKinds)
        return Qt::black;
    return QColor::fromRgb(platform::OleColor::toArgb(
        static_cast<std::uint32_t>(context().settings().display.part1.traceColours[kind])));
}

bool ModuleTest::deviceReady()
{
    const QString why = unreadyReason();
    if (!why.isEmpty()) {
        context().mainFrame().setStatusText(why);
        report_.refuse(why);
    }
    return why.isEmpty();
}

// The step measures the pages of device window 0, which come only while it acquires; the
// bench's own press of the main acquisition tool starts nothing.
QString ModuleTest::unreadyReason()
{
    shell::ShellContext& c = context();
    const auto& windows = c.plotterWindows();
    const int current = c.globals().currentWindowIndex;
    // The empty check comes first because the later terms read windows[0]. The index is checked
    // against the list since the current window may differ from window 0.
    const bool bound = !windows.empty() && windows[0]->members().binding == shell::BindingState::Bound
        && current >= 0 && current < static_cast<int>(windows.size()) && windows[0]->channels() >= 1;
    if (!bound)
        return c.messages().message(kDeviceNotOpen);
    // Asked only after the binding check has shown that window 0 exists.
    if (!windows[0]->control().acquiring())
        return QStringLiteral("Test not started: %1 is not acquiring.").arg(windows[0]->getSerialNumber().trimmed());
    return {};
}

int ModuleTest::kindAt(int trace)
{
    const auto& windows = context().plotterWindows();
    // Without a device window the trace position itself serves as the kind.
    return windows.empty() ? trace : windows[0]->read2Plot(trace);
}

shell::DeviceWindowPort& ModuleTest::windowZero()
{
    return *context().plotterWindows().at(0);
}

shell::DeviceWindowPort& ModuleTest::currentWindow()
{
    // at() throws when no window is current: an index of -1 turns into a huge unsigned value.
    // Callers need a current window, which deviceReady() checks.
    return *context().plotterWindows().at(static_cast<std::size_t>(context().globals().currentWindowIndex));
}

MainToolbar ModuleTest::mainToolbar()
{
    // The toolbar holds just a reference to the main window, so making one for each call costs
    // little and keeps no state.
    return MainToolbar(context().mainWindow());
}

QString ModuleTest::today() const
{
    return context().clock().localNow().date().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace testbench
