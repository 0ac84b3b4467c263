/*
 * Checks the window helper on three levels: the region cut out by a key colour, the shaping and
 * centring of a form, and the run of alphas in a fade. The fixture switches fading on by hand,
 * records the alphas the helper reports and hands it a wait that returns at once, so a fade runs
 * to its end inside one call. The pump callback lets a test act in the middle of a running fade.
 */
#include "manager/shell/splash/ModuleTransparence.h"

#include "tests/manager/shell/fakes/windows/FakeScreen.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using shell::ModuleTransparence;

namespace {

constexpr QRgb kKey = 0xff00ff00u;

class ModuleTransparenceTest : public ::testing::Test {
protected:
    ModuleTransparenceTest()
    {
        // The tests run on a platform whose windows take no alpha; without this a fade would only
        // show the form and report nothing.
        transparence_.setCanFade(true);
        // Set in the constructor body because alphas_ is declared after transparence_ and exists
        // only by now.
        transparence_.setAlphaObserver([this](const QWidget&, int alpha) { alphas_.push_back(alpha); });
    }

    // Both ends are included when the step divides the span: steps(0, 255, 15) gives 0, 15 and so
    // on up to 255, 18 values. A negative step counts down.
    std::vector<int> steps(int from, int to, int step) const
    {
        std::vector<int> values;
        for (int v = from; step > 0 ? v <= to : v >= to; v += step)
            values.push_back(v);
        return values;
    }

    shelltest::FakeScreen screen_;
    std::function<void()> duringPump_;
    ModuleTransparence transparence_{screen_, {[this] {
                                                   if (duringPump_)
                                                       duringPump_();
                                               },
                                               [](std::chrono::milliseconds) {}}};
    std::vector<int> alphas_;
    QWidget form_;
};

TEST_F(ModuleTransparenceTest, RegionLeavesOutExactlyTheKeyColouredPixels)
{
    struct Case {
        const char* name;
        std::vector<QPoint> keyPixels;
        QRgb keyLike;
    };
    // The second case differs from the key by one in green, 254 against 255, so a match with any
    // tolerance would fail it.
    const std::vector<Case> cases{
        {"three key pixels", {{0, 0}, {3, 4}, {7, 7}}, qRgb(200, 100, 50)},
        {"a near-key colour stays", {}, qRgb(0, 254, 0)},
        {"no key pixel gives the full rectangle", {}, qRgb(20, 20, 20)},
    };
    for (const Case& c : cases) {
        QImage picture(8, 8, QImage::Format_RGB32);
        picture.fill(qRgb(200, 100, 50));
        // (5, 1) is in no case a key pixel, so it must stay inside the region whatever its colour.
        picture.setPixel(5, 1, c.keyLike);
        for (const QPoint& p : c.keyPixels)
            picture.setPixel(p, kKey);
        const QRegion region = ModuleTransparence::regionWithoutKey(picture, kKey);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool cut = std::find(c.keyPixels.begin(), c.keyPixels.end(), QPoint(x, y)) != c.keyPixels.end();
                EXPECT_EQ(region.contains(QPoint(x, y)), !cut) << c.name << " at " << x << "," << y;
            }
        }
        EXPECT_FALSE(region.contains(QPoint(8, 8))) << c.name;
    }
}

TEST_F(ModuleTransparenceTest, ShapingSizesToThePictureAndCentresOnTheScreen)
{
    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(qRgb(1, 2, 3));
    transparence_.shapeFormFromPicture(form_, picture, kKey);
    EXPECT_EQ(form_.size(), QSize(100, 60));
    // On the fake screen of 1024 by 768 this is (462, 354).
    EXPECT_EQ(form_.pos(), QPoint((1024 - 100) / 2, (768 - 60) / 2));
    EXPECT_TRUE(form_.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(form_.mask(), QRegion(0, 0, 100, 60));
}

TEST_F(ModuleTransparenceTest, AlphaOutsideTheByteRangeLeavesTheWindowAsItWas)
{
    // 51 of 255 is 0.2. The refused values must not be clamped either: 256 would then give 1.0 and
    // -1 would give 0.0, and the observer would hear of them.
    transparence_.setFormAlpha(form_, 51);
    for (const int alpha : {256, 1000, -1})
        transparence_.setFormAlpha(form_, alpha);
    EXPECT_DOUBLE_EQ(form_.windowOpacity(), 0.2);
    EXPECT_EQ(alphas_, std::vector<int>{51});
}

TEST_F(ModuleTransparenceTest, FadeInClimbsByFifteenToExactlyOpaque)
{
    transparence_.fadeInForm(form_);
    // One 0 comes ahead of the climb and one 255 after it, so 20 alphas are reported and both end
    // values appear twice.
    std::vector<int> expected{0};
    const std::vector<int> climb = steps(0, 255, 15);
    expected.insert(expected.end(), climb.begin(), climb.end());
    expected.push_back(255);
    EXPECT_EQ(alphas_, expected);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_DOUBLE_EQ(form_.windowOpacity(), 1.0);
    EXPECT_FALSE(transparence_.isFading());
}

TEST_F(ModuleTransparenceTest, FadeOutFallsByFifteenToInvisibleAndStaysShown)
{
    transparence_.fadeOutForm(form_);
    std::vector<int> expected{255};
    const std::vector<int> fall = steps(255, 0, -15);
    expected.insert(expected.end(), fall.begin(), fall.end());
    expected.push_back(0);
    EXPECT_EQ(alphas_, expected);
    EXPECT_TRUE(form_.isVisible());
    EXPECT_DOUBLE_EQ(form_.windowOpacity(), 0.0);
}

TEST_F(ModuleTransparenceTest, AFadeAskedForDuringAFadeIsIgnored)
{
    QWidget other;
    int asked = 0;
    duringPump_ = [&] {
        // The post-increment makes this true on the fourth pump alone, well inside the fade.
        if (asked++ == 3)
            transparence_.fadeOutForm(other);
    };
    transparence_.fadeInForm(form_);
    EXPECT_EQ(alphas_.back(), 255);
    EXPECT_EQ(std::count(alphas_.begin(), alphas_.end(), 0), 2) << "only the fade-in's own zeros";
    EXPECT_FALSE(other.isVisible());

    duringPump_ = nullptr;
    // Cleared so that the last alpha below can only come from the second fade.
    alphas_.clear();
    transparence_.fadeOutForm(other);
    EXPECT_EQ(alphas_.back(), 0) << "the next fade runs once the first has ended";
}

}  // namespace
