/*
 * Sends real Qt key events to the device window and checks three results: the "key: " lines in the
 * log, the entries selected in the two gain lists, and the fleet's journal. A key the window
 * accepts is logged with its character code and starts the key lock; '+' and '-' also step both
 * gains. While the lock's timer runs, further keys are dropped, so a test that types again first
 * ends the lock with tick(). Other tests call the stepping and split line methods directly, or
 * move the pointer over a toolbar.
 */
#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/common/KeysOff.h"
#include "plotter/widget/PlotterWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>

#include <functional>
#include <optional>

namespace devicewindowtest {
namespace {

const QString kVel = QStringLiteral("ID_GainViewVel");
const QString kAcc = QStringLiteral("ID_GainViewAcc");

// Both gain lists of six entries at their fourth; the key lock's timer is driven by hand.
class KeySteppingTest : public EventsFixture {
public:
    KeySteppingTest()
    {
        // The records are cleared last, so that nothing noted during this set-up counts in a test.
        QStringList gains;
        for (int i = 1; i <= 6; ++i)
            gains.append(QStringLiteral(" %1 mm/s /div").arg(i * 100));
        form.tools().setComboEntries(kVel, gains);
        form.tools().setComboEntries(kAcc, gains);
        setGains(3, 3);
        clearAll();
    }
    void setGains(int vel, int acc)
    {
        // The guard has a name so that it lives to the end of the function and covers both index
        // changes; an unnamed temporary would be gone before the first.
        const shell::KeysOff off(state.enableKeys, true);
        form.tools().setComboIndex(kVel, vel);
        form.tools().setComboIndex(kAcc, acc);
    }
    // The ID_GainViewVel index comes first, ID_GainViewAcc second; expected pairs follow that
    // order.
    std::pair<int, int> gains() const { return {form.tools().tool(kVel).index(), form.tools().tool(kAcc).index()}; }
    QTimer& keyLock() { return form.timers().TimerTimeOutKeyPress; }
    // The lock's first tick.
    void tick() { ASSERT_TRUE(QMetaObject::invokeMethod(&keyLock(), "timeout")); }
    // A key typed with the trace area focused.
    void typeOnTraces(char key) { QTest::keyClick(&form.frame().PlotterTraces(), key); }
    // Filtering keeps other log traffic out of the exact comparisons.
    QStringList keyLines() const { return harness.log.lines.filter(QStringLiteral("key: ")); }
    void clearAll()
    {
        clearRecords();
        harness.fleet.journal.clear();
    }
};

// A step inside the list moves the index and sends one comboChanged; a step past an end does
// neither. From 2 a step of 1 gives 3 with one notice, while from 5 it stays at 5 with none.
TEST_F(KeySteppingTest, StepsStopAtBothEndsAndNotifyLikeTheOperator)
{
    struct StepCase {
        int from;
        int step;
        int to;
        int notices;
    };
    const StepCase cases[] = {{0, -1, 0, 0}, {5, 1, 5, 0}, {2, 1, 3, 1}, {2, -1, 1, 1}, {4, 1, 5, 1}};
    for (const StepCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 by %2").arg(c.from).arg(c.step).toStdString());
        setGains(c.from, 0);
        // Created after setGains, so that placing the list at its start entry is not counted.
        QSignalSpy notices(&form.tools(), &shell::ToolSet::comboChanged);
        form.setUpDown(kVel, c.step);
        EXPECT_EQ(gains().first, c.to);
        EXPECT_EQ(notices.size(), c.notices);
    }
    // The list's own handling applies the entry stepped to.
    engine.calls.clear();
    form.setUpDown(QStringLiteral("ID_Freq"), 1);
    EXPECT_EQ(engine.calls, QStringList{QStringLiteral("frequency=256")});
}

// horizontalEnabled works as a guard against re-entry: while it is false, setHorizontal(0.25)
// leaves the line at 0.5.
TEST_F(KeySteppingTest, TheSplitLineMovesOnceAndNotWhileAMoveRuns)
{
    form.setEnabledWindowAlarm(true);
    state.lineHorizontalValue = 0.5F;
    state.horizontalEnabled = false;
    form.setHorizontal(0.25F);
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, 0.5F);
    state.horizontalEnabled = true;
    form.setHorizontal(0.25F);
    EXPECT_FLOAT_EQ(state.lineHorizontalValue, 0.25F);
    // The flag has to be on again after the move, or the next move would be ignored.
    EXPECT_TRUE(state.horizontalEnabled);
}

// '+' steps towards the lower entry and '-' towards the higher one, so one '+' takes both lists
// from 3 to 2. The codes 43 and 45 are the characters '+' and '-'.
TEST_F(KeySteppingTest, PlusAndMinusStepBothGainsOnceEveryLock)
{
    typeOnTraces('+');
    typeOnTraces('+');
    // The second '+' fell inside the lock, so it left neither a log line nor a step.
    EXPECT_EQ(keyLines(), QStringList{QStringLiteral("SN1: key: 43")});
    EXPECT_EQ(gains(), std::make_pair(2, 2));
    EXPECT_TRUE(keyLock().isActive());
    EXPECT_EQ(keyLock().interval(), 500);

    tick();
    EXPECT_FALSE(keyLock().isActive());
    // Each list stops at its own end: with '+', the first stays at 0 while the second still goes
    // from 5 to 4.
    setGains(0, 5);
    typeOnTraces('+');
    EXPECT_EQ(gains(), std::make_pair(0, 4));

    tick();
    typeOnTraces('-');
    EXPECT_EQ(gains(), std::make_pair(1, 5));
    EXPECT_EQ(keyLines(), (QStringList{QStringLiteral("SN1: key: 43"), QStringLiteral("SN1: key: 43"),
                              QStringLiteral("SN1: key: 45")}));
    EXPECT_TRUE(harness.fleet.journal.isEmpty());
}

TEST_F(KeySteppingTest, InAllDevicesModeTheFleetStepsEveryWindow)
{
    harness.globals.allDevicesMode = true;
    typeOnTraces('+');
    EXPECT_EQ(harness.fleet.journal, (QStringList{QStringLiteral("setUpDownAll(ID_GainViewVel, -1)"),
                                         QStringLiteral("setUpDownAll(ID_GainViewAcc, -1)")}));
    // This window's lists stay at 3 because the handler hands the step to the fleet and does not
    // take it itself as well.
    EXPECT_EQ(gains(), std::make_pair(3, 3));
}

// The lock starts on any character, not just on the two that step: 'a' is logged as 97, changes no
// gain, and still makes the next '+' disappear.
TEST_F(KeySteppingTest, AnyOtherKeyIsLoggedAndLocksTheKeyboard)
{
    typeOnTraces('a');
    EXPECT_EQ(keyLines(), QStringList{QStringLiteral("SN1: key: 97")});
    EXPECT_EQ(gains(), std::make_pair(3, 3));
    typeOnTraces('+');
    EXPECT_EQ(keyLines().size(), 1);
    EXPECT_EQ(gains(), std::make_pair(3, 3));
    tick();
    typeOnTraces('+');
    EXPECT_EQ(keyLines().size(), 2);
    EXPECT_EQ(gains(), std::make_pair(2, 2));
    // A key without a character never reaches the window's handler.
    tick();
    QTest::keyClick(&form.frame().PlotterTraces(), Qt::Key_Down);
    EXPECT_EQ(keyLines().size(), 2);
    // The lock was released just before, so an idle timer shows that the arrow key did not start
    // it.
    EXPECT_FALSE(keyLock().isActive());
    EXPECT_TRUE(harness.fleet.journal.isEmpty());
}

// Keys as the window system hands them on: every key event is made in the one place, so a
// press still held (Shift, AltGr) shares its address with the key pressed next.
class OnePlaceKeyboard {
public:
    explicit OnePlaceKeyboard(QWidget& target) : target_(target) {}

    // key typed, with its text, while held is down and gives modifier.
    void typeHeld(Qt::Key held, Qt::KeyboardModifier modifier, Qt::Key key, const QString& text)
    {
        // The held key's own press carries no modifier yet; the events after it do, its release
        // included.
        send(QEvent::KeyPress, held, Qt::NoModifier, {});
        send(QEvent::KeyPress, key, modifier, text);
        send(QEvent::KeyRelease, key, modifier, text);
        send(QEvent::KeyRelease, held, modifier, {});
    }

private:
    void send(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, const QString& text)
    {
        // emplace destroys the last event and builds the next in the same storage. A handler that
        // told repeated events apart by address alone would take the typed key for the Shift press
        // and drop it.
        event_.emplace(type, key, modifiers, text);
        QApplication::sendEvent(&target_, &*event_);
    }

    // Held by reference, so the widget must outlive the keyboard.
    QWidget& target_;
    std::optional<QKeyEvent> event_;
};

// The character decides, not the modifier: '+' gives 43 and a step with Shift or from the keypad
// alike, while '@' and 'A' are only logged.
TEST_F(KeySteppingTest, KeysTypedWithAModifierHeldActAsTheCharacterTheyMake)
{
    QWidget& traces = form.frame().PlotterTraces();
    OnePlaceKeyboard keyboard(traces);
    const struct {
        const char* name;
        std::function<void()> type;
        const char* line;
        std::pair<int, int> gains;
    } cases[] = {
        {"ShiftAndEqualsOnOnePlace",
            [&] { keyboard.typeHeld(Qt::Key_Shift, Qt::ShiftModifier, Qt::Key_Plus, QStringLiteral("+")); }, "SN1: key: 43",
            {2, 2}},
        {"AltGrOnOnePlace",
            [&] { keyboard.typeHeld(Qt::Key_AltGr, Qt::GroupSwitchModifier, Qt::Key_At, QStringLiteral("@")); },
            "SN1: key: 64", {3, 3}},
        {"ShiftedPlusClicked", [&] { QTest::keyClick(&traces, '+', Qt::ShiftModifier); }, "SN1: key: 43", {2, 2}},
        {"ShiftedLetterClicked", [&] { QTest::keyClick(&traces, 'A', Qt::ShiftModifier); }, "SN1: key: 65", {3, 3}},
        {"KeypadPlus", [&] { QTest::keyClick(&traces, '+', Qt::KeypadModifier); }, "SN1: key: 43", {2, 2}},
        {"KeypadMinus", [&] { QTest::keyClick(&traces, '-', Qt::KeypadModifier); }, "SN1: key: 45", {4, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setGains(3, 3);
        harness.log.lines.clear();
        c.type();
        EXPECT_EQ(keyLines(), QStringList{QString::fromLatin1(c.line)});
        EXPECT_EQ(gains(), c.gains);
        // Ends the lock this case started; otherwise the next case's key would be dropped.
        tick();
    }
}

// The text box keeps '+' as text, and the window neither logs it nor starts the lock, so the '-'
// typed next on the traces acts at once and steps 3 to 4.
TEST_F(KeySteppingTest, KeysTypedIntoAToolbarTextBoxStayThere)
{
    tool("ID_Site").setEnabled(true);
    QLineEdit* site = tool("ID_Site").lineEdit();
    ASSERT_NE(site, nullptr);
    form.tools().setText(QStringLiteral("ID_Site"), QStringLiteral("AB"));
    QTest::keyClick(site, '+');
    QTest::keyClick(site, Qt::Key_Return);
    EXPECT_EQ(tool("ID_Site").text(), QStringLiteral("AB+"));
    EXPECT_TRUE(keyLines().isEmpty());
    EXPECT_FALSE(keyLock().isActive());
    EXPECT_EQ(gains(), std::make_pair(3, 3));
    // The key afterwards on the traces acts.
    typeOnTraces('-');
    EXPECT_EQ(gains(), std::make_pair(4, 4));
}

TEST_F(KeySteppingTest, KeysOfAnotherWidgetAreNotTheWindows)
{
    // This box has no parent, so it lies outside the device window.
    QLineEdit elsewhere;
    QTest::keyClick(&elsewhere, '+');
    EXPECT_TRUE(keyLines().isEmpty());
    EXPECT_EQ(gains(), std::make_pair(3, 3));
}

// Dragging the split line leaves a resize cursor on the surface; a pointer move over a toolbar
// button must remove it, but only while enableKeys is on.
TEST_F(KeySteppingTest, ThePointerOverAToolbarIsTheArrowAgain)
{
    devicewindow::SplitSurface& surface = form.frame().surface();
    form.setEnabledWindowAlarm(true);
    form.showWindow();
    const QPoint onLine(10, surface.splitLine());
    QMouseEvent press(QEvent::MouseButtonPress, onLine, surface.mapToGlobal(onLine), Qt::LeftButton, Qt::LeftButton,
        Qt::NoModifier);
    QApplication::sendEvent(&surface, &press);
    const QPoint below = onLine + QPoint(0, 5);
    // A move has no button that caused it, hence NoButton, while the held left button makes it a
    // drag.
    QMouseEvent drag(QEvent::MouseMove, below, surface.mapToGlobal(below), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&surface, &drag);
    ASSERT_EQ(surface.cursor().shape(), Qt::SizeVerCursor);

    QToolBar& bar = form.tools().toolBar(QStringLiteral("ToolBarTop"));
    QWidget* button = bar.widgetForAction(&tool("ID_SecondDown").action());
    ASSERT_NE(button, nullptr);
    const QPoint over(2, 2);
    QMouseEvent move(QEvent::MouseMove, over, button->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    state.enableKeys = false;
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(surface.cursor().shape(), Qt::SizeVerCursor);
    state.enableKeys = true;
    QApplication::sendEvent(button, &move);
    // The cursor has to be unset, not set to an arrow: without the attribute the widget takes its
    // cursor from its parent.
    EXPECT_FALSE(surface.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(surface.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace
}  // namespace devicewindowtest
