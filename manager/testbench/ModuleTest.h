#pragma once

#include "manager/shell/common/ShellTiming.h"
#include "manager/shell/ports/TestBenchPort.h"
#include "manager/testbench/GeneratorLink.h"
#include "manager/testbench/StepProgress.h"
#include "manager/testbench/StepReport.h"
#include "manager/testbench/StepTools.h"
#include "manager/testbench/TestPointTable.h"
#include "manager/testbench/TestSampleBuffers.h"
#include "manager/testbench/VppDevStdBuffers.h"

#include <QColor>
#include <QPointer>

#include <functional>
#include <memory>

namespace platform {
class TimerHost;
}

namespace shell {
class DeviceWindowPort;
class ShellContext;
}

namespace testbench {

class FormTest;
class MainToolbar;

// The frequency-response test bench: its tables, the result buffers the bridge fills, the
// state of a run, the generator and the steps. Its window, FormTest, is loaded on first use
// and lives in the main window's MDI area.
class ModuleTest final : public shell::TestBenchPort {
public:
    using ContextSource = std::function<shell::ShellContext&()>;

    // The context is asked for on use: it is made after the bench. makeLine makes the
    // generator's line at each opening.
    ModuleTest(ContextSource context, platform::TimerHost& timers, const shell::ShellTiming& timing,
        GeneratorLink::LineMaker makeLine);
    ~ModuleTest() override;
    ModuleTest(const ModuleTest&) = delete;
    ModuleTest& operator=(const ModuleTest&) = delete;

    // The test bench port.
    void initTest() override;
    void showAndFocus() override;
    void addTestLine(const QString& text) override;
    void printError(int code) override;
    void untickFullTest() override;

    FormTest& form();
    FormTest* loadedForm() const;
    shell::ShellContext& context() const { return context_(); }
    const shell::ShellTiming& timing() const { return timing_; }
    platform::TimerHost& timers() const { return timers_; }
    const TestPointTable& points() const { return points_; }
    TestPointTable& points() { return points_; }
    VppDevStdBuffers& results() { return results_; }

    // Run state.
    int testPointIndex = 0;
    int previousPointIndex = 0;
    bool firstGeneratorOpen = false;
    int generatorPort = 0;
    std::int32_t elapsedSeconds = 0;
    bool layoutEnabled = false;

    // Re-arms the bridge's test for the selected point, and the means of a running step; false
    // when refused.
    bool prepareTestStep();
    // The clock, means and results of the step on the selected point, from nothing.
    void startStepProgress();
    void stopStepProgress();
    const StepProgress& stepProgress() const { return progress_; }
    StepReport& stepReport() { return report_; }
    void startFullTest();
    void endFullTest();
    void prepareFullTest();
    int selectTestChannels();
    void clearTestResults();
    void clearTestLines();

    bool openGenerator(int port);
    void closeGenerator();
    bool programGenerator();
    // Logs the generator's next queued error; silent when that fails.
    void logErrorCode();

    // The plot: PictureTest placed in the window, then its frame and curves.
    void drawTestFrame();
    QColor traceColour(int kind) const;

    // True when device window 0 is bound with channels and acquiring, and a device window is
    // current; otherwise tells the operator why, in the status bar and both logs.
    bool deviceReady();
    // The channel kind at a trace position of device window 0.
    int kindAt(int trace);
    shell::DeviceWindowPort& windowZero();
    shell::DeviceWindowPort& currentWindow();
    MainToolbar mainToolbar();
    // The main tools the running step or full test pressed.
    StepTools& stepTools() { return stepTools_; }
    QString today() const;

private:
    void handBuffersToBridge();
    void reportOpenFailure(const IoError& error);
    // Empty when a step can run.
    QString unreadyReason();

    ContextSource context_;
    platform::TimerHost& timers_;
    shell::ShellTiming timing_;
    TestPointTable points_;
    VppDevStdBuffers results_;
    std::unique_ptr<TestSampleBuffers> samples_;
    GeneratorLink generator_;
    StepTools stepTools_;
    StepProgress progress_;
    StepReport report_;
    mutable QPointer<FormTest> form_;
};

}  // namespace testbench
