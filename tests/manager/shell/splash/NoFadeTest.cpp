/*
 * Checks that a fade on a platform without window alpha comes down to showing the window, and that
 * a start with the splash followed by an exit prints no opacity warning. Qt's messages are
 * gathered in a scope that holds a QtWarnings object and are read through its static list
 * afterwards.
 */
#include "manager/shell/splash/FormPresentation.h"
#include "manager/shell/splash/ModuleTransparence.h"
#include "tests/manager/shell/fakes/windows/FakeScreen.h"
#include "tests/manager/shell/support/ShellHarness.h"
#include "tests/support/QtWarnings.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

using shelltest::ShellHarness;
using zvtest::QtWarnings;

// The tests run offscreen, a platform whose windows take no alpha.
TEST(NoFadeTest, WhereWindowsTakeNoAlphaAFadeOnlyShowsTheWindow)
{
    // If the platform could fade, the checks below would be about another path, so the test stops
    // here.
    ASSERT_FALSE(shell::ModuleTransparence::platformCanFade());
    shelltest::FakeScreen screen;
    shell::ModuleTransparence transparence(screen, {[] {}, [](std::chrono::milliseconds) {}});
    std::vector<int> alphas;
    transparence.setAlphaObserver([&alphas](const QWidget&, int alpha) { alphas.push_back(alpha); });
    QWidget form;
    {
        const QtWarnings warnings;
        transparence.fadeInForm(form);
        transparence.setFormAlpha(form, 100);
        transparence.fadeOutForm(form);
    }
    EXPECT_TRUE(form.isVisible());
    EXPECT_DOUBLE_EQ(form.windowOpacity(), 1.0);
    EXPECT_TRUE(alphas.empty());
    EXPECT_FALSE(transparence.isFading());
    // The streamed part is evaluated only on failure, so front() is not called on an empty list.
    EXPECT_TRUE(QtWarnings::messages().empty()) << QtWarnings::messages().front().toStdString();
}

TEST(NoFadeTest, AStartWithTheSplashAndAnExitPrintNoOpacityWarning)
{
    {
        // Declared before the harness and so destroyed after it, which keeps the harness's
        // teardown under watch too.
        const QtWarnings warnings;
        ShellHarness harness;
        ASSERT_EQ(harness.start({}), shell::Startup::Outcome::Running);
        shell::FormPresentation& splash = harness.context().splash();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !splash.isLoaded(); }, 20000));
        EXPECT_FALSE(splash.isVisible());
        EXPECT_TRUE(harness.main().isVisible());
        EXPECT_DOUBLE_EQ(harness.main().windowOpacity(), 1.0);
        harness.main().close();
    }
    for (const QString& message : QtWarnings::messages())
        EXPECT_FALSE(message.contains(QStringLiteral("opacity"))) << message.toStdString();
}
