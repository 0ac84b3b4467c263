/*
 * Builds the bench's control window and turns its buttons into calls on ModuleTest, which holds
 * the test points, the generator link and the step's progress. Opening the port enables the test
 * controls; a single test then programs the generator for the chosen point and starts the step,
 * while a full test is run by the module with the step frame disabled. The checkable buttons carry
 * the state: starting or stopping a single test from code sets its button, and the toggled signal
 * brings control back to the method that does the work.
 */
#include "manager/testbench/FormTest.h"

#include "manager/shell/bridge/BridgeApi.h"
#include "manager/shell/common/ShellContext.h"
#include "manager/shell/ports/DeviceWindowPort.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"
#include "manager/testbench/TwipsPlacement.h"
#include "manager/testbench/BenchPause.h"
#include "manager/testbench/ButtonColour.h"
#include "manager/testbench/MainToolbar.h"
#include "manager/testbench/ModuleTest.h"
#include "manager/testbench/StepTools.h"
#include "manager/testbench/TestDurationList.h"
#include "manager/testbench/TestLog.h"
#include "manager/testbench/TestStepFrame.h"
#include "manager/testbench/plot/PictureTest.h"
#include "manager/testbench/plot/PlotOptionsFrame.h"
#include "manager/testbench/plot/TestPlot.h"
#include "platform/sync/PumpUntil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace testbench {

namespace {

constexpr int kComPorts = 255;
// This and the following measures up to kInitialHeight are in twips; the last two constants are
// font sizes in points.
constexpr int kMargin = 120;
constexpr int kTopRow = 60;
constexpr int kListTop = 720;
constexpr int kListWidth = TestStepFrame::kWidthTwips;
constexpr int kPictureGap = 200;
constexpr int kFullTestWidth = 1200;
constexpr int kFullTestHeight = 420;
constexpr int kFullTestRise = 500;
constexpr int kInitialWidth = 15600;
constexpr int kInitialHeight = 6300;
constexpr double kListPointSize = 9.75;
constexpr double kTypeSize = 8.0;

int twips(int pixels)
{
    return shell::pixelsToTwips(pixels);
}

QPushButton* makeButton(const char* name, const char* caption, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

}  // namespace

FormTest::FormTest(QMdiArea& area, ModuleTest& module)
    : module_(module), timerSecond_(module.timers(), module.timing().benchSecondTick, [this] { timerSecondTick(); })
{
    setObjectName(QStringLiteral("FormTest"));
    useSmallType();
    createControls();
    subWindow_ = area.addSubWindow(this);
    // Closing must never delete the frame, since this form is its content and is shown again
    // later; eventFilter() turns a close into a hide.
    subWindow_->setAttribute(Qt::WA_DeleteOnClose, false);
    subWindow_->setWindowTitle(QStringLiteral("Control Test"));
    subWindow_->resize(shell::twipsToPixels(kInitialWidth), shell::twipsToPixels(kInitialHeight));
    subWindow_->hide();
    subWindow_->installEventFilter(this);
    // The handlers are connected before load() fills the boxes, so the first frequency entry
    // already runs comboFreqClick().
    connectControls();
    load();
}

// Defined here, where TestLog and TestPlot are complete types that their unique_ptr members can
// delete.
FormTest::~FormTest() = default;

// The captions fit their fixed frames in the small type of the program's other forms.
void FormTest::useSmallType()
{
    QFont small = font();
    small.setPointSizeF(kTypeSize);
    setFont(small);
}

// Creates the widgets before the log and the plot, which take references to the list, the picture
// and the plot options. The heights given to the list and the step frame here are provisional:
// layoutTestForm() sets them again from the picture's place.
void FormTest::createControls()
{
    checkOpen_ = makeButton("CheckOpen", "Open", this);
    checkOpen_->setCheckable(true);
    comboCOM_ = new QComboBox(this);
    comboCOM_->setObjectName(QStringLiteral("ComboCOM"));
    frameCommands_ = new QGroupBox(this);
    commandClear_ = makeButton("CommandClear", "Clear list", frameCommands_);
    commandErrorCode_ = makeButton("CommandErrorCode", "Error Code", frameCommands_);
    listTest_ = new QListWidget(this);
    listTest_->setObjectName(QStringLiteral("ListTest"));
    QFont listFont(QStringLiteral("Courier"));
    listFont.setStyleHint(QFont::Monospace);
    listFont.setPointSizeF(kListPointSize);
    listTest_->setFont(listFont);
    step_ = new TestStepFrame(this);
    checkFullTest_ = makeButton("CheckFullTest", "Full Test", this);
    checkFullTest_->setCheckable(true);
    plotOptions_ = new PlotOptionsFrame(this);
    picture_ = new PictureTest(this);
    for (QAbstractButton* button : {checkOpen_, &step_->singleTest(), checkFullTest_, &plotOptions_->retainTraces()})
        setBackColour(*button, buttonFace());
    placeInTwips(*checkOpen_, kMargin, kTopRow, 1200, kFullTestHeight);
    placeInTwips(*comboCOM_, 1440, kTopRow + 45, 900, 315);
    placeInTwips(*frameCommands_, 2460, 0, 2460, 600);
    placeInTwips(*commandClear_, 60, 180, 1140, 330);
    placeInTwips(*commandErrorCode_, 1260, 180, 1140, 330);
    placeInTwips(*listTest_, kMargin, kListTop, kListWidth, 1000);
    placeInTwips(*step_, kMargin, kListTop + 1000, TestStepFrame::kWidthTwips, TestStepFrame::kHeightTwips);
    // The button ends 60 twips short of the list's right edge. layoutTestForm() keeps this x and
    // changes only the height at which it stands.
    placeInTwips(*checkFullTest_, kMargin + kListWidth - kFullTestWidth - 60, kListTop + 1000, kFullTestWidth,
        kFullTestHeight);
    // The button lies over the step frame but is a child of the form, so it stays usable when a
    // full test disables that frame.
    checkFullTest_->raise();
    log_ = std::make_unique<TestLog>(*listTest_,
        [this] { return module_.context().clock().localNow().time().toString(QStringLiteral("HH:mm:ss")); });
    plot_ = std::make_unique<TestPlot>(*picture_, *plotOptions_,
        TestPlot::Sources{module_.points(), module_.results(), [this](int trace) { return module_.kindAt(trace); },
            [this](int kind) { return module_.traceColour(kind); }});
}

void FormTest::connectControls()
{
    connect(checkOpen_, &QPushButton::toggled, this, [this](bool ticked) { checkOpenClick(ticked); });
    connect(commandClear_, &QPushButton::clicked, this, [this] { commandClearClick(); });
    connect(commandErrorCode_, &QPushButton::clicked, this, [this] { module_.logErrorCode(); });
    connect(checkFullTest_, &QPushButton::toggled, this, [this](bool ticked) { checkFullTestClick(ticked); });
    TestStepFrame& s = *step_;
    connect(&s.singleTest(), &QPushButton::toggled, this, [this](bool ticked) { checkSingleTestClick(ticked); });
    connect(&s.a33120(), &QPushButton::clicked, this, [this] { module_.programGenerator(); });
    connect(&s.resetMean(), &QPushButton::clicked, this, [this] { module_.prepareTestStep(); });
    connect(&s.comboFreq(), &QComboBox::currentIndexChanged, this, [this](int index) { comboFreqClick(index); });
    // Each group box is paired with the first of its trace kinds: 0 to 2, 3 to 5, 6 to 8, and 9
    // alone.
    const std::array<std::pair<QCheckBox*, int>, 4> groups{
        {{&s.chHigh(), 0}, {&s.chLow(), 3}, {&s.chAcceler(), 6}, {&s.chTrigger(), 9}}};
    for (const auto& [box, firstKind] : groups)
        connect(box, &QCheckBox::toggled, this, [this, kind = firstKind](bool ticked) { channelGroupClick(kind, ticked); });
    connectPlotOptions();
}

// Choices that affect only the traces redraw the curves through the plot; the axis, reference and
// refresh controls go through the module, which redraws the whole frame.
void FormTest::connectPlotOptions()
{
    PlotOptionsFrame& o = *plotOptions_;
    for (int kind = 0; kind < PlotOptionsFrame::kKinds; ++kind)
        connect(&o.kindBox(kind), &QCheckBox::toggled, this, [this] { plot_->drawTestCurves(); });
    connect(&o.devStd(), &QCheckBox::toggled, this, [this](bool ticked) {
        plot_->setShowDevStd(ticked);
        plot_->drawTestCurves();
    });
    // Only ticking redraws; unticking leaves the picture as it is until something else draws.
    connect(&o.retainTraces(), &QPushButton::toggled, this, [this](bool ticked) {
        if (ticked)
            plot_->drawTestCurves();
    });
    connect(&o.axisY(), &QCheckBox::toggled, this, [this](bool ticked) {
        plot_->setShowMinorY(ticked);
        module_.drawTestFrame();
    });
    connect(&o.reference(), &QCheckBox::toggled, this, [this] { module_.drawTestFrame(); });
    connect(&o.refresh(), &QPushButton::clicked, this, [this] { module_.drawTestFrame(); });
}

void FormTest::load()
{
    // Nothing can be tested until checkOpenClick() has opened a port and enabled these.
    enableTestControls(false);
    colourKindBoxes();
    // The durations go in before the frequencies: the first frequency added becomes the current
    // one, and comboFreqClick() then selects that point's default duration, which needs the
    // entries to be there.
    QComboBox& durations = step_->comboDurate();
    durations.addItems(TestDurationList::captions());
    durations.setCurrentIndex(0);
    QComboBox& frequencies = step_->comboFreq();
    for (int p = 0; p < TestPointTable::kPoints; ++p)
        frequencies.addItem(module_.points().at(p).caption);
    frequencies.setCurrentIndex(0);
    fillComboCOM();
    resetReference();
    plot_->colourLines();
    resetLines();
}

void FormTest::colourKindBoxes()
{
    for (int kind = 0; kind < PlotOptionsFrame::kKinds; ++kind) {
        QCheckBox& box = plotOptions_->kindBox(kind);
        QPalette palette = box.palette();
        palette.setColor(QPalette::WindowText, module_.traceColour(kind));
        box.setPalette(palette);
    }
}

// No entry is selected while no port was ever chosen.
void FormTest::fillComboCOM()
{
    for (int port = 1; port <= kComPorts; ++port)
        comboCOM_->addItem(QString::number(port));
    // Ports count from 1 and entries from 0: port 3 selects entry 2, and port 0 gives -1, which
    // selects none.
    comboCOM_->setCurrentIndex(module_.generatorPort - 1);
}

// The marker follows the choice at once, so that the plot shows which point the next step tests.
void FormTest::comboFreqClick(int index)
{
    // The old index must be kept before the next line replaces it.
    module_.previousPointIndex = module_.testPointIndex;
    module_.testPointIndex = index;
    // Choosing a point also replaces the duration selected before with that point's default.
    step_->comboDurate().setCurrentIndex(module_.points().at(index).defaultDuration);
    plot_->showCurrentPoint(index);
}

void FormTest::channelGroupClick(int firstKind, bool ticked)
{
    constexpr int kGroupSize = 3;
    constexpr int kTriggerKind = 9;
    // The trigger has a single kind, the other groups three: 3 covers 3 to 5, while 9 covers only
    // itself.
    const int last = firstKind == kTriggerKind ? firstKind : firstKind + kGroupSize - 1;
    for (int kind = firstKind; kind <= last; ++kind) {
        QCheckBox& box = plotOptions_->kindBox(kind);
        box.setEnabled(ticked);
        // Each box that changes here emits its own toggled signal and so redraws the curves.
        box.setChecked(ticked);
    }
}

// Opens or closes the generator's port as the button goes down or up. The button is disabled
// meanwhile, so that a second click cannot start another change before this one is done.
void FormTest::checkOpenClick(bool ticked)
{
    checkOpen_->setEnabled(false);
    if (ticked) {
        checkOpen_->setText(QStringLiteral("Wait please..."));
        // The first entry is port 1; with no entry selected the index is -1 and the port becomes
        // 0.
        module_.generatorPort = comboCOM_->currentIndex() + 1;
        if (module_.openGenerator(module_.generatorPort)) {
            checkOpen_->setText(QStringLiteral("Close COM"));
            setBackColour(*checkOpen_, kGreen);
            enableTestControls(true);
            module_.clearTestLines();
            module_.addTestLine(QStringLiteral("Open COM"));
        } else {
            // Raising the button emits toggled again, so the closing branch below runs inside this
            // call: it closes the generator, restores the caption and colour, and leaves the test
            // controls disabled.
            checkOpen_->setChecked(false);
        }
    } else {
        module_.closeGenerator();
        checkOpen_->setText(QStringLiteral("Open COM"));
        setBackColour(*checkOpen_, buttonFace());
        enableTestControls(false);
    }
    checkOpen_->setEnabled(true);
}

void FormTest::checkSingleTestClick(bool ticked)
{
    if (ticked)
        startSingleTest();
    else
        stopSingleTest();
}

// Starts a step for the current test point, whether the operator pressed the button or code called
// this. With the button still up it only sets it; the toggled signal then calls this method again,
// and that inner call does the work once.
void FormTest::startSingleTest()
{
    QPushButton& single = step_->singleTest();
    if (!single.isChecked()) {
        single.setChecked(true);
        return;
    }
    if (!module_.deviceReady()) {
        // With its signals let through, raising the button would run stopSingleTest() and close a
        // report for a step that was never begun.
        const QSignalBlocker quiet(single);
        single.setChecked(false);
        return;
    }
    const int p = module_.testPointIndex;
    const TestPoint& point = module_.points().at(p);
    MainToolbar tools = module_.mainToolbar();
    StepTools& pressed = module_.stepTools();
    // Tools are pressed through StepTools rather than directly, so that releaseAll() can undo them
    // when the step stops.
    pressed.press(tools, QStringLiteral("ID_Acquire"));
    module_.windowZero().setGainValue(point.viewGain, point.viewGain);
    plot_->showCurrentPoint(p);
    setBackColour(single, kYellow);
    single.setText(QStringLiteral("Stop Test"));
    // The report is begun before the generator is programmed, so a step that fails there still has
    // an entry for stopSingleTest() to end.
    module_.stepReport().begin(frequencyText(), QString::fromLatin1(GeneratorLink::number(point.amplitude)),
        TestDurationList::seconds(point.defaultDuration));
    const bool programmed = module_.programGenerator();
    if (programmed) {
        // The pause must come between programming and prepareTestStep(): the step is prepared only
        // once benchStepWait has passed.
        benchPause(module_.timing().benchStepWait);
        module_.prepareTestStep();
        module_.startStepProgress();
        listTest_->setFocus();
        pressed.press(tools, QStringLiteral("ID_MeanViewTraces"));
        pressed.press(tools, QStringLiteral("ID_Filter"));
        module_.context().bridge().setStartTest(true);
    }
    platform::pumpOnce();
    pressed.press(tools, QStringLiteral("ID_ViewTraces"));
    platform::pumpOnce();
}

// Ends the step from the button, from code or after an error. If the button is still down, raising
// it emits toggled, which calls this method again without a reason; the reason is therefore kept
// in stopReason_ before that happens.
void FormTest::stopSingleTest(const QString& why)
{
    if (!why.isEmpty())
        stopReason_ = why;
    QPushButton& single = step_->singleTest();
    if (single.isChecked()) {
        single.setChecked(false);
        return;
    }
    module_.context().bridge().setStartTest(false);
    const StepReport::Outcome outcome = stepOutcome();
    // Cleared once used, or the operator's next stop would be reported with this reason.
    stopReason_.clear();
    module_.stopStepProgress();
    // What the step pressed goes with it; what the operator had pressed stays.
    module_.stepTools().releaseAll(module_.mainToolbar());
    // The second argument is true only when the step does not belong to a full test.
    module_.stepReport().end(frequencyText(), !checkFullTest_->isChecked(), outcome);
    single.setText(QStringLiteral("Single Test"));
    setBackColour(single, buttonFace());
    platform::pumpOnce();
}

// Taken before the step's progress stops.
StepReport::Outcome FormTest::stepOutcome() const
{
    const StepProgress& progress = module_.stepProgress();
    StepReport::Outcome outcome;
    // If the generator could not be programmed, startSingleTest() does not start the progress, and
    // the step counts as not measured.
    outcome.measured = progress.isRunning();
    outcome.means = progress.means();
    outcome.vpps = progress.vpps();
    outcome.why = stopReason_.isEmpty() ? QStringLiteral("Stopped by the operator.") : stopReason_;
    return outcome;
}

// The text serves three times: as the reason in the step's report, as a line in the test list and
// as the status text. The step is stopped first, so its report is ended before the line is added.
void FormTest::stopWithError(const QString& text)
{
    stopSingleTest(text);
    module_.addTestLine(text);
    showStatus(text);
}

void FormTest::checkFullTestClick(bool ticked)
{
    if (ticked && !module_.deviceReady()) {
        // Without the blocker, raising the button would run the branch that ends a full test,
        // although none was started.
        const QSignalBlocker quiet(checkFullTest_);
        checkFullTest_->setChecked(false);
        return;
    }
    if (ticked) {
        setBackColour(*checkFullTest_, kRed);
        // This also keeps the operator from the single test button, while code can still set it,
        // because setChecked() works on a disabled button.
        step_->setEnabled(false);
        module_.startFullTest();
    } else {
        setBackColour(*checkFullTest_, buttonFace());
        module_.endFullTest();
        step_->setEnabled(true);
    }
}

void FormTest::commandClearClick()
{
    module_.clearTestLines();
    showStatus(QString());
}

void FormTest::timerSecondTick()
{
    // The module owns the count; the form only advances and shows it.
    const std::int32_t s = ++module_.elapsedSeconds;
    step_->timeFullTest().setText(QStringLiteral("[") + StepProgress::clockText(s) + QStringLiteral("]"));
}

QString FormTest::frequencyText() const
{
    return QString::fromLatin1(GeneratorLink::number(module_.points().at(module_.testPointIndex).frequency));
}

void FormTest::showStatus(const QString& text)
{
    module_.context().mainFrame().setStatusText(text);
}

void FormTest::enableTestControls(bool enabled)
{
    const TestStepFrame& s = *step_;
    // The port button and the port list are left out on purpose of this set: they must stay usable
    // while the rest is disabled, or no port could be opened.
    for (QWidget* control : std::initializer_list<QWidget*>{commandErrorCode_, commandClear_, &s.singleTest(),
             checkFullTest_, &s.comboFreq(), &s.comboDurate(), &s.a33120(), &s.resetMean(), &s.stabilization()})
        control->setEnabled(enabled);
}

void FormTest::resetLines()
{
    plot_->resetLines();
}

void FormTest::resetReference()
{
    module_.points().resetReference();
}

void FormTest::printError(int error)
{
    plot_->printError(error);
}

void FormTest::showAndFocus()
{
    subWindow_->show();
    // After the show, which may still hold the window to its least size.
    shell::WindowPlacement::fitInArea(*subWindow_);
    subWindow_->raise();
    if (QMdiArea* area = subWindow_->mdiArea())
        area->setActiveSubWindow(subWindow_);
    setFocus();
}

// Arranges the left column to match the picture: the step frame ends level with the picture's
// bottom edge, and the list takes the height between kListTop and that frame. Nothing is done
// while the module has layout switched off or the window is minimised.
void FormTest::layoutTestForm()
{
    if (!module_.layoutEnabled || subWindow_->isMinimized())
        return;
    if (twips(subWindow_->height()) < kMinimumHeightTwips) {
        // The new height comes back through resizeEvent() and is laid out there, hence the return.
        subWindow_->resize(subWindow_->width(), shell::twipsToPixels(kMinimumHeightTwips));
        return;
    }
    module_.drawTestFrame();
    plot_->showCurrentPoint(module_.testPointIndex);
    // Read only after the frame has been drawn, since the rows below are measured from the
    // picture.
    const int pictureBottom = twips(picture_->y() + picture_->height());
    const int frameTop = pictureBottom - TestStepFrame::kHeightTwips;
    placeInTwips(*step_, kMargin, frameTop, TestStepFrame::kWidthTwips, TestStepFrame::kHeightTwips);
    // The top is 500 twips above the step frame's bottom and the button 420 high, which leaves 80
    // beneath it.
    placeInTwips(*checkFullTest_, twips(checkFullTest_->x()), frameTop + TestStepFrame::kHeightTwips - kFullTestRise,
        kFullTestWidth, kFullTestHeight);
    placeInTwips(*listTest_, kMargin, kListTop, kListWidth, frameTop - kListTop);
}

// Gives the picture all the room right of the list, less a gap on each side, and puts the plot
// options above it at the same width. With the list ending at 5000 in a form 15000 twips wide, the
// picture starts at 5200 and is 9600 wide.
void FormTest::placePicture()
{
    const int left = twips(listTest_->x() + listTest_->width()) + kPictureGap;
    placeInTwips(*picture_, left, kListTop, twips(width()) - left - kPictureGap, twips(height()) - kListTop - kPictureGap);
    placeInTwips(*plotOptions_, left, 0, twips(picture_->width()), PlotOptionsFrame::kHeightTwips);
}

bool FormTest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == subWindow_ && event->type() == QEvent::Close) {
        // The close is refused and the event kept from the frame, so the form, its connections and
        // its test data remain for the next showAndFocus().
        event->ignore();
        subWindow_->hide();
        return true;
    }
    return false;
}

void FormTest::resizeEvent(QResizeEvent*)
{
    layoutTestForm();
}

}  // namespace testbench
