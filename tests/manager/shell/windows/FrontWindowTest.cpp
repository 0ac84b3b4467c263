// Whatever makes a child of the main window's area go, the shown child in front comes forward,
// active, with the keys and the maximised state the child that went had.

#include "manager/shell/windows/FrontWindow.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace {

constexpr int kFrontWaitMs = 20000;

// How a child goes: hidden by code (a close of the shell, a failed binding, the scheduler),
// closed as a dialog closes, which first gives up being active, or minimised, which leaves it in
// view as an icon.
enum class FrontGoes { Hidden, Closed, Minimised };

class FrontWindowTest : public ::testing::TestWithParam<FrontGoes> {
protected:
    void SetUp() override
    {
        area_.resize(800, 600);
        for (std::size_t i = 0; i < children_.size(); ++i) {
            children_[i] = area_.addSubWindow(new QLineEdit);
            children_[i]->setAttribute(Qt::WA_DeleteOnClose, false);
            children_[i]->setObjectName(QString::number(i));
        }
        front_.emplace(
            area_, [this](const QMdiSubWindow& child) { return &child != sizedChild_; },
            [this](QMdiSubWindow* front) {
                ++forwardCount_;
                cameForward_ = front;
            });
        area_.show();
        area_.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &area_; }, kFrontWaitMs));
        // Stacked from the top: 0, 1, 2; 0 active with the keys.
        for (const int i : {2, 1, 0}) {
            child(i).show();
            area_.setActiveSubWindow(&child(i));
        }
        ASSERT_TRUE(holdsKeys(child(0)));
    }

    QMdiSubWindow& child(int i) { return *children_.at(static_cast<std::size_t>(i)); }
    static bool holdsKeys(const QWidget& widget)
    {
        const QWidget* focused = QApplication::focusWidget();
        return focused && (focused == &widget || widget.isAncestorOf(focused));
    }
    // The child goes, and the event that took it away has been handled.
    void letGo(int i)
    {
        switch (GetParam()) {
        case FrontGoes::Hidden:
            child(i).hide();
            ASSERT_TRUE(child(i).isHidden());
            break;
        case FrontGoes::Closed:
            child(i).close();
            ASSERT_TRUE(child(i).isHidden());
            break;
        case FrontGoes::Minimised:
            child(i).showMinimized();
            ASSERT_TRUE(child(i).isMinimized());
            break;
        }
        QCoreApplication::processEvents();
    }

    QMdiArea area_;
    std::array<QMdiSubWindow*, 3> children_{};
    std::optional<shell::FrontWindow> front_;
    const QMdiSubWindow* sizedChild_ = nullptr;
    int forwardCount_ = 0;
    QMdiSubWindow* cameForward_ = nullptr;
};

TEST_P(FrontWindowTest, TheChildInFrontComesForwardWithTheKeysAndTheAreaAfterTheLast)
{
    letGo(0);
    EXPECT_EQ(area_.activeSubWindow(), &child(1));
    EXPECT_TRUE(holdsKeys(child(1)));
    EXPECT_EQ(forwardCount_, 1);
    EXPECT_EQ(cameForward_, &child(1));

    // A child behind the active one goes unnoticed.
    letGo(2);
    EXPECT_EQ(area_.activeSubWindow(), &child(1));
    EXPECT_TRUE(holdsKeys(child(1)));
    EXPECT_EQ(forwardCount_, 1);

    letGo(1);
    EXPECT_EQ(area_.activeSubWindow(), nullptr);
    EXPECT_TRUE(holdsKeys(area_));
    EXPECT_EQ(forwardCount_, 2);
    EXPECT_EQ(cameForward_, nullptr);
}

TEST_P(FrontWindowTest, AMinimisedChildStaysWhereItIs)
{
    child(1).showMinimized();
    area_.setActiveSubWindow(&child(0));
    ASSERT_TRUE(holdsKeys(child(0)));
    letGo(0);
    EXPECT_EQ(area_.activeSubWindow(), &child(2));
    EXPECT_TRUE(holdsKeys(child(2)));
    EXPECT_TRUE(child(1).isMinimized());
}

// A child that holds its own size comes forward as it is, and the state waits for the next.
TEST_P(FrontWindowTest, TheMaximisedStateGoesOnToTheChildInFront)
{
    struct Case {
        bool frontHoldsItsSize;
        bool frontMaximised;
    };
    for (const Case& c : {Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(c.frontHoldsItsSize);
        for (const int i : {2, 1, 0}) {
            child(i).showNormal();
            child(i).show();
            area_.setActiveSubWindow(&child(i));
        }
        sizedChild_ = c.frontHoldsItsSize ? &child(1) : nullptr;
        child(0).showMaximized();
        ASSERT_EQ(area_.activeSubWindow(), &child(0));

        letGo(0);
        EXPECT_EQ(area_.activeSubWindow(), &child(1));
        EXPECT_TRUE(holdsKeys(child(1)));
        EXPECT_EQ(child(1).isMaximized(), c.frontMaximised);
        EXPECT_FALSE(child(2).isMaximized());
    }
}

// The area hides its children with the window it lies in: nothing goes.
TEST_P(FrontWindowTest, HidingTheWholeWindowMovesNothing)
{
    area_.hide();
    EXPECT_EQ(forwardCount_, 0);
    area_.show();
    EXPECT_EQ(area_.activeSubWindow(), &child(0));
}

std::string nameOf(FrontGoes goes)
{
    switch (goes) {
    case FrontGoes::Hidden:
        return "Hidden";
    case FrontGoes::Closed:
        return "Closed";
    case FrontGoes::Minimised:
        return "Minimised";
    }
    return {};
}

INSTANTIATE_TEST_SUITE_P(EveryWay, FrontWindowTest,
    ::testing::Values(FrontGoes::Hidden, FrontGoes::Closed, FrontGoes::Minimised),
    [](const ::testing::TestParamInfo<FrontGoes>& info) { return nameOf(info.param); });

}  // namespace
