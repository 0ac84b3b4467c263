#pragma once

#include "manager/shell/common/FormTimer.h"
#include "manager/testbench/StepReport.h"

#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QListWidget;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;

namespace testbench {

class ModuleTest;
class PictureTest;
class PlotOptionsFrame;
class TestLog;
class TestPlot;
class TestStepFrame;

// The test bench window "Control Test": the generator's line, the test log, one step or a
// full test, and the result plot. Its close box only hides it.
class FormTest final : public QWidget {
public:
    static constexpr int kMinimumHeightTwips = 4700;

    FormTest(QMdiArea& area, ModuleTest& module);
    ~FormTest() override;

    QMdiSubWindow& subWindow() const { return *subWindow_; }
    TestLog& log() const { return *log_; }
    TestPlot& plot() const { return *plot_; }
    PictureTest& picture() const { return *picture_; }
    PlotOptionsFrame& plotOptions() const { return *plotOptions_; }
    TestStepFrame& step() const { return *step_; }
    QPushButton& checkOpen() const { return *checkOpen_; }
    QComboBox& comboCOM() const { return *comboCOM_; }
    QPushButton& commandClear() const { return *commandClear_; }
    QPushButton& commandErrorCode() const { return *commandErrorCode_; }
    QListWidget& listTest() const { return *listTest_; }
    QPushButton& checkFullTest() const { return *checkFullTest_; }
    shell::FormTimer& timerSecond() { return timerSecond_; }

    void startSingleTest();
    // why tells the program's log why the step ended.
    void stopSingleTest(const QString& why = {});
    void stopWithError(const QString& text);
    void enableTestControls(bool enabled);
    void resetLines();
    void resetReference();
    void printError(int error);
    void showAndFocus();
    // The window's layout and a full redraw.
    void layoutTestForm();
    // PictureTest's place and size, from the log's and the window's.
    void placePicture();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void useSmallType();
    void createControls();
    void connectControls();
    void connectPlotOptions();
    void load();
    void colourKindBoxes();
    void fillComboCOM();
    void comboFreqClick(int index);
    void channelGroupClick(int firstKind, bool ticked);
    void checkOpenClick(bool ticked);
    void checkSingleTestClick(bool ticked);
    void checkFullTestClick(bool ticked);
    void commandClearClick();
    void timerSecondTick();
    QString frequencyText() const;
    StepReport::Outcome stepOutcome() const;
    void showStatus(const QString& text);

    ModuleTest& module_;
    QMdiSubWindow* subWindow_ = nullptr;
    QPushButton* checkOpen_ = nullptr;
    QComboBox* comboCOM_ = nullptr;
    QGroupBox* frameCommands_ = nullptr;
    QPushButton* commandClear_ = nullptr;
    QPushButton* commandErrorCode_ = nullptr;
    QListWidget* listTest_ = nullptr;
    TestStepFrame* step_ = nullptr;
    QPushButton* checkFullTest_ = nullptr;
    PlotOptionsFrame* plotOptions_ = nullptr;
    PictureTest* picture_ = nullptr;
    std::unique_ptr<TestLog> log_;
    std::unique_ptr<TestPlot> plot_;
    shell::FormTimer timerSecond_;
    // Why the step is being stopped, while "Single Test"'s handler runs.
    QString stopReason_;
};

}  // namespace testbench
