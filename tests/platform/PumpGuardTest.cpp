// A pump asked for while the application delivers a paint, resize, layout, show, hide, close or
// deferred delete runs nothing and is reported: what it would run could free what that delivery
// is still walking.

#include "platform/sync/PumpGuard.h"
#include "platform/sync/PumpUntil.h"

#include "tests/support/TestApplication.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// Calls pump from its resize and show, and notes whether the doomed object outlived it.
class PumpingWidget : public QWidget {
public:
    // QPointer turns null when its object is deleted, so each look after a pump tells whether the
    // deferred delete ran during it. One entry is added per resize or show event.
    QPointer<QObject> doomed;
    std::vector<bool> survived;

protected:
    void resizeEvent(QResizeEvent*) override { pumpAndLook(); }
    void showEvent(QShowEvent*) override { pumpAndLook(); }

private:
    void pumpAndLook()
    {
        platform::pumpOnce();
        survived.push_back(!doomed.isNull());
    }
};

class PumpGuardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        // The observer captures this fixture, so TearDown must put the previous one back before
        // the fixture is destroyed. Otherwise a later refused pump would call into a dead object.
        previous_ = platform::setRefusedPumpObserver([this](const char* what) { refused_.emplace_back(what); });
    }
    void TearDown() override { platform::setRefusedPumpObserver(previous_); }

    std::vector<std::string> refused_;
    std::function<void(const char*)> previous_;
};

}  // namespace

TEST_F(PumpGuardTest, APumpInsideAResizeOrShowRunsNoDeferredDeleteAndIsReported)
{
    PumpingWidget widget;
    auto* doomed = new QObject;
    widget.doomed = doomed;
    doomed->deleteLater();
    // Qt holds back the resize event of a hidden widget until it is shown, so the show call below
    // can deliver both events.
    widget.resize(120, 80);
    widget.show();
    // Without this check the loop below would pass even if no event had arrived and nothing had
    // been pumped.
    ASSERT_FALSE(widget.survived.empty());
    for (const bool kept : widget.survived)
        EXPECT_TRUE(kept);
    // Looks for each reason instead of comparing the whole list, because the number of resize and
    // show events is not what is being tested.
    EXPECT_NE(std::find(refused_.begin(), refused_.end(), "a resize"), refused_.end());
    EXPECT_NE(std::find(refused_.begin(), refused_.end(), "a show"), refused_.end());
    // Outside the handlers the deferred delete is sent explicitly. It shows that the delete was
    // still pending and not lost, and it frees the object.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(widget.doomed.isNull());
}

// Calls its pump from its close, as a window's close that waited for something would.
class ClosingWidget : public QWidget {
public:
    explicit ClosingWidget(std::function<void()> pump) : pump_(std::move(pump)) {}
    QPointer<QObject> doomed;
    bool survived = false;

protected:
    void closeEvent(QCloseEvent*) override
    {
        pump_();
        survived = !doomed.isNull();
    }

private:
    std::function<void()> pump_;
};

// The name only labels failures; the pump is what the widget calls from its close event.
struct PumpCase {
    const char* name;
    std::function<void()> pump;
};

TEST_F(PumpGuardTest, EveryPumpInsideACloseRunsNothingAndIsReported)
{
    int tested = 0;
    const std::vector<PumpCase> cases{{"pumpOnce", [] { platform::pumpOnce(); }},
        {"pumpUntil", [&tested] {
             // The predicate is false on its first call, when tested becomes 1, and would be true
             // on a second, when 2 > 1. A pump that went on waiting would therefore return true
             // and fail here, as well as leave the count above 1.
             EXPECT_FALSE(platform::pumpUntil([&tested] { return ++tested > 1; }, std::chrono::milliseconds(200)));
         }}};
    for (const PumpCase& pumpCase : cases) {
        // Emptied for each case, so the comparison below proves exactly one report per pump.
        refused_.clear();
        ClosingWidget widget(pumpCase.pump);
        auto* doomed = new QObject;
        widget.doomed = doomed;
        doomed->deleteLater();
        widget.close();
        EXPECT_TRUE(widget.survived) << pumpCase.name;
        EXPECT_EQ(refused_, std::vector<std::string>{"a close"}) << pumpCase.name;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(widget.doomed.isNull()) << pumpCase.name;
    }
    EXPECT_EQ(tested, 1) << "a refused pumpUntil tests its predicate once and waits for nothing";
}

// The counterpart to the refusals: with no such delivery under way, a single pass runs the queued
// call and reports nothing.
TEST_F(PumpGuardTest, APumpOutsideSuchADeliveryRunsWhatIsPosted)
{
    bool ran = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
    platform::pumpOnce();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(refused_.empty());
}

// The call is queued while the outer scope holds and the inner has ended. Two pumps are refused
// there, each with its own "a paint" entry, and the call stays queued. Only the pump after both
// scopes have ended runs it.
TEST_F(PumpGuardTest, ScopesNestAndTheOuterOneHoldsAgainWhenTheInnerEnds)
{
    bool ran = false;
    EXPECT_EQ(platform::pumpForbiddenBy(), nullptr);
    {
        const platform::NoPumpScope outer("a paint");
        {
            const platform::NoPumpScope inner("a close");
            EXPECT_STREQ(platform::pumpForbiddenBy(), "a close");
        }
        EXPECT_STREQ(platform::pumpForbiddenBy(), "a paint");
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
        platform::pumpOnce();
        EXPECT_FALSE(ran);
        platform::pumpOnce();
    }
    EXPECT_EQ(platform::pumpForbiddenBy(), nullptr);
    EXPECT_EQ(refused_, (std::vector<std::string>{"a paint", "a paint"}));
    platform::pumpOnce();
    EXPECT_TRUE(ran);
}
