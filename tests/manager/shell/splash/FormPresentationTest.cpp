/*
 * Checks the splash window that also serves as the about box: its screen check, labels, cut-out
 * shape, fades and the ways it ends. Splash wires a real form to a fake screen and records alphas
 * and error boxes, while the fade's pause does nothing, so fades run at full speed. As a splash
 * the form is loaded first, then faded in by startLogoZelvarkManager, and it fades out once its
 * owner starts TimerTimeOut. As an about box, showModal does the whole showing and returns when
 * the window ends.
 */
#include "manager/shell/splash/FormPresentation.h"

#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/splash/ModuleTransparence.h"
#include "manager/shell/splash/SplashPicture.h"
#include "tests/manager/shell/fakes/windows/FakeScreen.h"
#include "tests/manager/shell/fakes/services/RecordingLog.h"

#include <QCoreApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

using shell::FormPresentation;
using shell::ModuleTransparence;

namespace {

const shell::VersionInfo kVersion{"Belmarik S.p.A.", "Zelvark Manager", 1, 2, 3, "(c) the authors"};

// A splash on a screen of the given size, recording every alpha and every error box.
class Splash {
public:
    Splash(int widthPixels, int heightPixels) : screen_(widthPixels, heightPixels)
    {
        // Fading is switched on by hand, so the tests don't depend on what the real desktop can
        // do. The observer captures this, which ties it to the Splash object's address.
        transparence_.setCanFade(true);
        transparence_.setAlphaObserver([this](const QWidget&, int alpha) { alphas.push_back(alpha); });
    }

    FormPresentation& form() { return form_; }

    struct Box {
        QString title;
        QString text;
    };
    std::vector<Box> boxes;
    std::vector<int> alphas;
    // Runs after the events of each fade step, which lets a test act in the middle of
    // startLogoZelvarkManager.
    std::function<void()> duringPump;

private:
    // Members are built in this order and destroyed in reverse: the messages need the log, the
    // transparence needs the screen, and the form needs them all, so it comes last.
    shelltest::FakeScreen screen_;
    shelltest::RecordingLog log_;
    shell::MessageTable messages_{kVersion, log_};
    ModuleTransparence transparence_{screen_,
                                     {[this] {
                                          // Delivers pending events between two alpha steps;
                                          // without it, input could not reach the window during a
                                          // fade.
                                          QCoreApplication::processEvents();
                                          if (duringPump)
                                              duringPump();
                                      },
                                      [](std::chrono::milliseconds) {}}};
    FormPresentation form_{kVersion, messages_, screen_, transparence_,
                           [this](const QString& title, const QString& text) { boxes.push_back({title, text}); }};
};

// Both ends are included when the step lands on them, and the sign of step gives the direction:
// range(0, 252, 7) has 37 values. A step of zero must not be passed, as the loop might never end.
std::vector<int> range(int from, int to, int step)
{
    std::vector<int> values;
    for (int v = from; step > 0 ? v <= to : v >= to; v += step)
        values.push_back(v);
    return values;
}

TEST(FormPresentationTest, ScreenBelowTheMinimumGivesTheErrorBoxAndNoSplash)
{
    struct Case {
        int width;
        int height;
        bool passes;
    };
    // The limits themselves pass, and one pixel less in either direction alone is enough to fail.
    for (const Case c : {Case{800, 480, true}, Case{799, 480, false}, Case{800, 479, false}, Case{1920, 1080, true}}) {
        Splash splash(c.width, c.height);
        EXPECT_EQ(splash.form().load(), c.passes) << c.width << "x" << c.height;
        EXPECT_EQ(splash.form().isLoaded(), c.passes);
        if (c.passes) {
            EXPECT_TRUE(splash.boxes.empty());
            EXPECT_EQ(splash.form().size(), shell::splashPicture().size());
            continue;
        }
        ASSERT_EQ(splash.boxes.size(), 1u);
        EXPECT_EQ(splash.boxes[0].title, "Zelvark Manager  Ver. 1.2.3");
        EXPECT_EQ(splash.boxes[0].text,
                  QString("Current Resolution: %1x%2\n\nMinimum Resolution: 800x480").arg(c.width).arg(c.height));
        EXPECT_FALSE(splash.form().isVisible());
    }
}

TEST(FormPresentationTest, LabelsCarryTheVersionBlock)
{
    Splash splash(1024, 768);
    ASSERT_TRUE(splash.form().load());
    // Finds the labels by object name, so renaming one gives a null pointer here rather than a
    // failed comparison.
    const auto text = [&](const char* name) { return splash.form().findChild<QLabel*>(name)->text(); };
    EXPECT_EQ(text("LabelVersion"), "Ver. 1.2.3");
    EXPECT_EQ(text("LabelLegalNotice"), "Copyright (c) the authors");
    EXPECT_EQ(text("LabelCompany"), "Belmarik S.p.A.");
}

TEST(FormPresentationTest, ThePictureIsCutToItsPlateWithoutAGreenFringe)
{
    const QImage picture = shell::splashPicture().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture.size(), QSize(494, 494));
    // The corner carries the key colour, which marks what is cut away, and the centre (494 / 2 =
    // 247) must not.
    EXPECT_EQ(picture.pixel(0, 0), shell::kSplashKeyColour);
    EXPECT_NE(picture.pixel(247, 247), shell::kSplashKeyColour);
    int fringe = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            // Only pixels exactly equal to the key colour are cut out, so a strongly green pixel
            // that is merely close to it would remain visible.
            const bool nearKey = qGreen(p) > 150 && qRed(p) < 90 && qBlue(p) < 90;
            fringe += nearKey && p != shell::kSplashKeyColour;
        }
    }
    EXPECT_EQ(fringe, 0) << "blended edge pixels would stay in the window as a green rim";

    Splash splash(1024, 768);
    ASSERT_TRUE(splash.form().load());
    EXPECT_FALSE(splash.form().mask().contains(QPoint(0, 0)));
    EXPECT_TRUE(splash.form().mask().contains(QPoint(247, 247)));
    // Centred on the screen: (1024 - 494) / 2 = 265 and (768 - 494) / 2 = 137.
    EXPECT_EQ(splash.form().pos(), QPoint((1024 - 494) / 2, (768 - 494) / 2));
    const QImage grab = splash.form().grab().toImage();
    EXPECT_EQ(grab.pixel(247, 247), picture.pixel(247, 247));
}

TEST(FormPresentationTest, FadesInBySevensThenOutByThreesOnItsTimerAndUnloads)
{
    Splash splash(1024, 768);
    ASSERT_TRUE(splash.form().load());
    splash.form().startLogoZelvarkManager(0);
    // Alpha is set to 0 once before the fade, whose own first step is 0 again. Steps of seven end
    // at 252, as 259 would be too much, so 255 is set separately; that makes 39 values.
    std::vector<int> expected{0};
    const std::vector<int> in = range(0, 252, 7);
    expected.insert(expected.end(), in.begin(), in.end());
    expected.push_back(255);
    EXPECT_EQ(splash.alphas, expected);
    EXPECT_TRUE(splash.form().isVisible());
    EXPECT_TRUE(splash.form().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(splash.form().TimerTimeOut.interval(), 100);
    EXPECT_FALSE(splash.form().TimerTimeOut.isActive()) << "the owner starts the fade-out";

    splash.alphas.clear();
    // The spy has to exist before the timer starts, or the signal could be missed.
    QSignalSpy unloaded(&splash.form(), &FormPresentation::unloaded);
    splash.form().TimerTimeOut.start();
    // The fade-out has 86 values, so ten seconds would suffice even at one step per 100 ms tick.
    ASSERT_TRUE(unloaded.wait(10000));
    expected = range(255, 3, -3);
    expected.push_back(0);
    EXPECT_EQ(splash.alphas, expected);
    EXPECT_FALSE(splash.form().isVisible());
    EXPECT_FALSE(splash.form().TimerTimeOut.isActive());
}

TEST(FormPresentationTest, AKeyOrAClickUnloadsItAtOnceEvenDuringTheFadeIn)
{
    Splash keyed(1024, 768);
    ASSERT_TRUE(keyed.form().load());
    int passes = 0;
    // The key arrives while startLogoZelvarkManager is still running, so the form must cope with
    // being unloaded inside its own fade loop and stop there, short of 255.
    keyed.duringPump = [&] {
        if (++passes == 5)
            QTest::keyClick(&keyed.form(), Qt::Key_Space);
    };
    keyed.form().startLogoZelvarkManager(0);
    EXPECT_FALSE(keyed.form().isLoaded());
    EXPECT_FALSE(keyed.form().isVisible());
    EXPECT_LT(keyed.alphas.size(), 10u) << "the fade stops with the window";
    EXPECT_NE(keyed.alphas.back(), 255);

    Splash clicked(1024, 768);
    ASSERT_TRUE(clicked.form().load());
    clicked.form().show();
    // The click lands on a child label and not on the form itself, yet it must end the window too.
    QTest::mouseClick(clicked.form().findChild<QLabel*>("LabelVersion"), Qt::LeftButton);
    EXPECT_FALSE(clicked.form().isLoaded());
    EXPECT_FALSE(clicked.form().isVisible());
}

TEST(FormPresentationTest, AboutBoxIsModalOpaqueAndEndsOnAKey)
{
    Splash splash(1024, 768);
    bool wasModal = false;
    // Armed before showModal, because that call returns only after the window has ended. No load()
    // comes first: showModal has to do the loading itself.
    QTimer::singleShot(50, [&] {
        wasModal = splash.form().isVisible() && splash.form().isModal();
        QTest::keyClick(&splash.form(), Qt::Key_Escape);
    });
    splash.form().showModal();
    EXPECT_TRUE(wasModal);
    EXPECT_FALSE(splash.form().isVisible());
    EXPECT_EQ(splash.alphas, std::vector<int>{255}) << "no fading";
}

// The end closes the modal window that stands: the about box's showing then ends as on a key.
TEST(FormPresentationTest, AboutBoxEndsWhenItIsClosed)
{
    Splash splash(1024, 768);
    bool unloadedByFallback = false;
    QTimer fallback;
    fallback.setSingleShot(true);
    // A safety net: if close() failed to end the modal showing, the test would hang. After 30
    // seconds this unloads the form, and the flag turns the hang into a failure.
    QObject::connect(&fallback, &QTimer::timeout, [&] {
        unloadedByFallback = true;
        splash.form().unload();
    });
    fallback.start(std::chrono::seconds(30));
    // A zero delay runs the close as soon as an event loop turns, which here is the one inside
    // showModal.
    QTimer::singleShot(0, &splash.form(), [&] { splash.form().close(); });
    splash.form().showModal();
    EXPECT_FALSE(unloadedByFallback);
    EXPECT_FALSE(splash.form().isVisible());
}

}  // namespace
