// What the one message box shows reaches the log, a question it replaces comes back, and a
// waiting note leaves the status bar however its wait ends; the active device window is known.

#include "manager/shell/common/ShellServices.h"
#include "manager/shell/messages/MsgBox.h"
#include "manager/shell/settings/DeviceConfigStore.h"
#include "manager/shell/windows/WindowManager.h"
#include "tests/manager/shell/support/ShellHarness.h"
#include "tests/support/StandardErrorCapture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

using shelltest::ShellHarness;
using Outcome = shell::Startup::Outcome;

namespace {

const QString kFirstRunNote =
    QStringLiteral("\r\nPlease change configuration and trace folders.\r\n\r\nPress \"OK\" to change folders.\r\nNew folders can be applied only while no instrument acquires.\r\n");

class MessageBoxReportsTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a running
    // program.
    void SetUp() override { ASSERT_EQ(harness_.start(), Outcome::Running); }
    void TearDown() override
    {
        // The start leaves the first-run question open and some tests end with a message showing,
        // so the box is closed before the main window.
        box().closeMsg();
        harness_.main().close();
    }

    shell::MsgBox& box() { return harness_.context().services().msgBox(); }
    // The label is found by its object name and used without a null check, so renaming it breaks
    // these tests.
    QString boxText() { return box().findChild<QLabel*>(QStringLiteral("LabelMsg"))->text(); }
    // Buttons the present message does not use stay in the box but hidden, so only visible ones
    // count; null means that the caption is not on offer.
    QPushButton* shownButton(const QString& caption)
    {
        for (QPushButton* button : box().findChildren<QPushButton*>()) {
            if (button->isVisible() && button->text() == caption)
                return button;
        }
        return nullptr;
    }
    // Hands the files to the main window as local URLs, without building a drop event.
    void dropFiles(const QStringList& names)
    {
        QList<QUrl> urls;
        for (const QString& name : names)
            urls.append(QUrl::fromLocalFile(name));
        harness_.main().multipleFileOpen(urls);
    }

    ShellHarness harness_;
};

// Counts the times a window is taken off the screen.
class QuestionBoxHides final : public QObject {
public:
    // Keeps a reference, so the window must outlive this object; the destructor takes the filter
    // off again.
    explicit QuestionBoxHides(QWidget& window) : window_(window) { window_.installEventFilter(this); }
    ~QuestionBoxHides() override { window_.removeEventFilter(this); }
    QuestionBoxHides(const QuestionBoxHides&) = delete;
    QuestionBoxHides& operator=(const QuestionBoxHides&) = delete;

    int hides = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Counting the events also catches a box that is hidden and shown again at once, which a
        // look at its visibility afterwards would miss.
        if (watched == &window_ && event->type() == QEvent::Hide)
            ++hides;
        // False passes the event on, so watching does not change how the window behaves.
        return false;
    }

private:
    QWidget& window_;
};

// How a window opens while the first-run question stands.
struct QuestionOpeningWay {
    const char* name;
    std::function<void(ShellHarness&, shell::WindowManager&)> open;
};

const QuestionOpeningWay kQuestionOpeningWays[] = {
    {"RowClick",
        [](ShellHarness&, shell::WindowManager& windows) {
            EXPECT_EQ(windows.openWindow(QStringLiteral("QMB123"), false, true), 0);
        }},
    {"Recording",
        [](ShellHarness&, shell::WindowManager& windows) {
            EXPECT_EQ(windows.openWindow(QStringLiteral("/data/a.trc"), true, true), 0);
        }},
    // A killed run left two windows marked open.
    {"ReopenedAfterAKill",
        [](ShellHarness& harness, shell::WindowManager& windows) {
            // Both windows are reopened in one call, so the question has to survive two openings
            // in a row.
            shell::DeviceConfigStore& store = harness.context().deviceConfigs();
            for (const QString& serial : {QStringLiteral("QMB123"), QStringLiteral("QMB456")}) {
                shell::DeviceConfig config;
                store.setDeviceConfigDefaults(config);
                config.key = serial;
                config.serial = serial;
                config.block1.open = -1;
                ASSERT_TRUE(store.saveDeviceConfig(config));
            }
            EXPECT_EQ(windows.reopenLastWindows(false), 2);
        }},
};

// WithParamInterface adds the parameter to a fixture that is also used by plain TEST_F tests.
class QuestionWhileOpeningTest : public MessageBoxReportsTest, public ::testing::WithParamInterface<QuestionOpeningWay> {};

}  // namespace

// The waiting note of an opening shows in the status bar alone: the question stays on the screen
// all along, unanswered, and the status bar is clear once the window has opened.
TEST_P(QuestionWhileOpeningTest, TheFirstRunQuestionStandsWhileAWindowOpens)
{
    ASSERT_TRUE(box().isVisible());
    ASSERT_EQ(boxText(), kFirstRunNote);
    harness_.deviceList.rows = {QStringLiteral("QMB123"), QStringLiteral("QMB456")};
    shell::WindowManager windows(harness_.context());
    QStringList duringWait;
    // The hook is set on every fake window, since the way of opening decides which one is used. It
    // holds references to this test's locals, so no window may open after the body has returned.
    for (shelltest::FakeDeviceWindow* window : harness_.deviceWindows) {
        window->duringOpen = [&] {
            duringWait.append(harness_.main().statusBarInfo().panel1());
            EXPECT_TRUE(box().isVisible());
            EXPECT_EQ(boxText(), kFirstRunNote);
        };
    }
    // Created once the question is up, and read before OK is clicked, because that click hides the
    // box too.
    const QuestionBoxHides counter(box());

    GetParam().open(harness_, windows);

    // Without this the loop below would pass on an empty list if no window had run its hook.
    ASSERT_FALSE(duringWait.isEmpty());
    for (const QString& status : duringWait)
        EXPECT_EQ(status, QStringLiteral("Please wait ..."));
    EXPECT_EQ(counter.hides, 0);
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(boxText(), kFirstRunNote);
    // Cancel belongs to the question and not to a plain message, so its presence shows that the
    // choice is still open.
    EXPECT_NE(shownButton(QStringLiteral("Cancel")), nullptr);
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());

    QPushButton* ok = shownButton(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box().isVisible());
    // The click must still carry out what the question offered, exactly once, after the opening
    // has come and gone.
    EXPECT_EQ(harness_.options.restores, 1);
}

INSTANTIATE_TEST_SUITE_P(EachWay, QuestionWhileOpeningTest, ::testing::ValuesIn(kQuestionOpeningWays),
    [](const ::testing::TestParamInfo<QuestionOpeningWay>& info) { return std::string(info.param.name); });

// Nobody there: what the box says goes to standard error as well, once, also when the log
// already writes every line there.
TEST_F(MessageBoxReportsTest, UnattendedWhatTheBoxSaysGoesToStandardErrorOnce)
{
    shell::ShellServices& services = harness_.context().services();
    services.setUnattended(true);
    // The order matters: the echo switched on in the second round is not switched off again, so
    // the round without it has to come first.
    for (const bool logEchoes : {false, true}) {
        SCOPED_TRACE(logEchoes ? "the log echoes" : "the log alone");
        if (logEchoes)
            services.log().echoToStandardError();
        // A new capture for each round, so the count below sees only what that round wrote.
        const zvtest::StandardErrorCapture errors;
        ASSERT_TRUE(errors.capturing());
        // The text differs between the rounds, "Told 0" and then "Told 1", so a line cannot be
        // mistaken for the other round's.
        const QString said = QStringLiteral("Told %1").arg(logEchoes);
        box().setTypeOfMessage(1);
        box().msgBx(said);
        const QString line = QStringLiteral("ZelvarkManager: ") + said + u'\n';
        // Standard error keeps its order: all the box wrote is there once the mark is.
        std::fprintf(stderr, "mark\n");
        // Waits for the mark instead of reading at once, so a second copy of the line written
        // before it would be counted.
        ASSERT_TRUE(QTest::qWaitFor([&errors] { return errors.text().endsWith(QStringLiteral("mark\n")); }));
        EXPECT_EQ(errors.text().count(line), 1) << errors.text().toStdString();
        box().closeMsg();
    }
}

TEST_F(MessageBoxReportsTest, EachOfSeveralBadDroppedFilesReachesTheLog)
{
    // All three are expected to be refused, the one ending in upper-case TRC included.
    dropFiles({QStringLiteral("/data/a.txt"), QStringLiteral("/data/b.doc"), QStringLiteral("/data/c.TRC")});
    for (const char* name : {"a.txt", "b.doc", "c.TRC"})
        EXPECT_TRUE(harness_.logged(QStringLiteral("\"%1\" is not TRC files.").arg(QLatin1String(name)))) << name;
    // The box keeps just the last message, with line breaks, while the log has one line for each
    // file.
    EXPECT_EQ(boxText(), QStringLiteral("\"c.TRC\"\r\n\r\nis not TRC files."));
}

TEST_F(MessageBoxReportsTest, TheFirstRunNoteComesBackOnceABadFilesMessageIsClosed)
{
    ASSERT_TRUE(box().isVisible());
    ASSERT_EQ(boxText(), kFirstRunNote);
    dropFiles({QStringLiteral("/data/a.txt")});
    ASSERT_EQ(boxText(), QStringLiteral("\"a.txt\"\r\n\r\nis not TRC files."));
    QPushButton* ok = shownButton(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    // A plain message offers OK alone; finding no Cancel shows that the question's buttons were
    // put away with its text.
    ASSERT_EQ(shownButton(QStringLiteral("Cancel")), nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(box().isVisible());
    EXPECT_EQ(boxText(), kFirstRunNote);
    EXPECT_NE(shownButton(QStringLiteral("Cancel")), nullptr);
    // Looked up again, because the returned question may offer a different button from the one
    // just clicked.
    ok = shownButton(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(box().isVisible());
    EXPECT_EQ(harness_.options.restores, 1);
}

TEST_F(MessageBoxReportsTest, PleaseWaitLeavesTheStatusBarWhenTheOpeningFailsOrFindsNoWindow)
{
    // Closes the first-run question, so that the box text below can come only from the failed
    // openings.
    box().closeMsg();
    shell::WindowManager windows(harness_.context());
    harness_.deviceWindows.at(0)->openResult = 7;
    EXPECT_EQ(windows.openWindow(QStringLiteral("/data/a.trc"), true, true), 7);
    const QString failed = QStringLiteral("File error (#7). \"/data/a.trc\" cannot be read: No such file or directory.");
    // simplified() turns line breaks into single spaces, so the same string serves for the box and
    // for the log line.
    EXPECT_EQ(boxText().simplified(), failed);
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());
    EXPECT_TRUE(harness_.logged(failed));

    // Raising the count to the limit leaves no free window without opening twelve; openWindow then
    // returns -2.
    harness_.globals().openWindowCount = shell::ProgramGlobals::kDeviceWindows;
    EXPECT_EQ(windows.openWindow(QStringLiteral("/data/a.trc"), true, true), -2);
    EXPECT_EQ(boxText(), QStringLiteral("Total window: 12"));
    EXPECT_EQ(harness_.main().statusBarInfo().panel1(), QString());
    // No window is really open, so the count is put back before the teardown closes the main
    // window.
    harness_.globals().openWindowCount = 0;
}

TEST_F(MessageBoxReportsTest, TheActiveDeviceWindowIsKnownUntilItCloses)
{
    box().closeMsg();
    shell::WindowManager windows(harness_.context());
    harness_.bindWindow(2, QStringLiteral("QMB123"), true);
    harness_.bindWindow(5, QStringLiteral("QMB456"), true);
    QMdiArea& area = harness_.main().mdiArea();
    // Going back to 2 shows that the index follows each activation and not just the first of a
    // window.
    for (const int index : {2, 5, 2}) {
        area.setActiveSubWindow(&harness_.deviceWindows.at(static_cast<std::size_t>(index))->subWindow());
        EXPECT_EQ(harness_.globals().currentWindowIndex, index);
    }

    // Not a device window: activating it, or none at all, must leave the last device window as the
    // current one.
    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    area.setActiveSubWindow(other);
    EXPECT_EQ(harness_.globals().currentWindowIndex, 2);
    area.setActiveSubWindow(nullptr);
    EXPECT_EQ(harness_.globals().currentWindowIndex, 2);

    // Window 2 is closed while another one is active, so the index has to be cleared by the close
    // itself and not by a change of activation.
    area.setActiveSubWindow(other);
    ASSERT_TRUE(windows.closeWindow(QStringLiteral("2"), 0, true));
    EXPECT_EQ(harness_.globals().currentWindowIndex, -1);
    // Deleting a child takes it out of its parent, so the area will not delete it a second time.
    delete other;
}
