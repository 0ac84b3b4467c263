/*
 * Runs the splash through real starts and the about command, and looks at how it goes away: not
 * shown at all on a small screen, closed by a key, or ended by its own timer. In the start-up
 * tests the main window must end up visible and opaque whatever happened to the splash.
 */
#include "manager/shell/splash/FormPresentation.h"
#include "manager/shell/splash/ModuleTransparence.h"
#include "tests/manager/shell/support/ShellHarness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using shelltest::ShellHarness;

// The splash as start-up and the about command use it.

TEST(SplashStartupTest, TooSmallScreenShowsTheErrorBoxAndStartUpGoesOnWithoutSplash)
{
    // One pixel narrower than the minimum, while the height just meets it, so the width alone is
    // refused.
    ShellHarness harness({}, {799, 480});
    ASSERT_EQ(harness.start({}), shell::Startup::Outcome::Running);
    ASSERT_FALSE(harness.prompter.boxes.isEmpty());
    EXPECT_EQ(harness.prompter.boxes.at(0),
        QStringLiteral("Zelvark Manager  Ver. 2.5.17|Current Resolution: 799x480\n\nMinimum Resolution: 800x480"));
    EXPECT_FALSE(harness.context().splash().isVisible());
    EXPECT_TRUE(harness.main().isVisible());
    EXPECT_DOUBLE_EQ(harness.main().windowOpacity(), 1.0);
    harness.main().close();
}

TEST(SplashStartupTest, KeyDuringTheFadeInClosesTheSplashAndStartUpEndsNormally)
{
    ShellHarness harness;
    shell::FormPresentation& splash = harness.context().splash();
    bool sent = false;
    // Set before start, because the fade runs inside it and would report no alpha on this platform
    // otherwise.
    harness.context().transparence().setCanFade(true);
    harness.context().transparence().setAlphaObserver([&](const QWidget& target, int alpha) {
        // The observer hears of other windows too, hence the test on the target. The splash must
        // pass through 70, which steps of fifteen would miss between 60 and 75; the check on sent
        // proves that it does.
        if (&target == &splash && alpha == 70 && !sent) {
            sent = true;
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
            // sendEvent delivers at once, so the splash handles the key while its fade is still on
            // the stack.
            QCoreApplication::sendEvent(&splash, &key);
        }
    });
    ASSERT_EQ(harness.start({}), shell::Startup::Outcome::Running);
    EXPECT_TRUE(sent);
    EXPECT_FALSE(splash.isLoaded());
    EXPECT_FALSE(splash.isVisible());
    EXPECT_FALSE(splash.TimerTimeOut.isActive());
    EXPECT_TRUE(harness.main().isVisible());
    EXPECT_DOUBLE_EQ(harness.main().windowOpacity(), 1.0);
    harness.main().close();
}

TEST(SplashStartupTest, SplashFadesOutByItselfAfterTheMainWindowHasFadedIn)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start({}), shell::Startup::Outcome::Running);
    shell::FormPresentation& splash = harness.context().splash();
    // start returns with the splash still up and its timer running; the wait below turns the event
    // loop that lets the timer fire.
    EXPECT_TRUE(splash.TimerTimeOut.isActive());
    EXPECT_DOUBLE_EQ(harness.main().windowOpacity(), 1.0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !splash.isLoaded(); }, 20000));
    EXPECT_FALSE(splash.isVisible());
    harness.main().close();
}

TEST(SplashStartupTest, AboutCommandShowsTheSplashModalUntilAKey)
{
    ShellHarness harness;
    ASSERT_EQ(harness.start(), shell::Startup::Outcome::Running);
    shell::FormPresentation& splash = harness.context().splash();
    bool wasModal = false;
    QTimer poll;
    // The trigger below does not return while the modal splash is open, so the key has to come
    // from a timer that runs in the nested event loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!splash.isVisible())
            return;
        poll.stop();
        wasModal = QApplication::activeModalWidget() == &splash;
        QTest::keyClick(&splash, Qt::Key_A);
    });
    poll.start(10);
    harness.main().tool(QStringLiteral("ID_About")).action().trigger();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(splash.isVisible());
    EXPECT_DOUBLE_EQ(splash.windowOpacity(), 1.0);
    harness.main().close();
}
