// An idle instrument's window beside another child of the area: whatever makes the window active,
// its keys go to the window; the site and alias boxes take keys only once the operator clicks or
// tabs into them, and keep them while the program is left and comes back.

#include "tests/manager/devicewindow/support/EventsFixture.h"

#include "manager/devicewindow/window/SplitSurface.h"
#include "manager/shell/common/KeysOff.h"
#include "plotter/widget/PlotterWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>

#include <string>

namespace devicewindowtest::keyfocus {
namespace {

constexpr int kWaitMs = 20000;
const QString kVel = QStringLiteral("ID_GainViewVel");
const QString kSite = QStringLiteral("ID_Site");
const QString kAlias = QStringLiteral("ID_Alias");

// Ways the window becomes active while another child of the area is.
enum class Activation {
    ClickOnTraces,
    ClickOnTitleBar,
    // Tile, cascade, the Window menu and a window that went above activate by code.
    ByCode,
    // The focus was in the site box when the window lost it to the other child.
    ByCodeAfterSiteEdited,
    ByClickAfterSiteEdited,
    RestoreButton,
    // Minimised while active, restored and activated as the Window menu does.
    RestoredByCode,
};

std::string nameOf(Activation way)
{
    switch (way) {
    case Activation::ClickOnTraces:
        return "ClickOnTraces";
    case Activation::ClickOnTitleBar:
        return "ClickOnTitleBar";
    case Activation::ByCode:
        return "ByCode";
    case Activation::ByCodeAfterSiteEdited:
        return "ByCodeAfterSiteEdited";
    case Activation::ByClickAfterSiteEdited:
        return "ByClickAfterSiteEdited";
    case Activation::RestoreButton:
        return "RestoreButton";
    case Activation::RestoredByCode:
        return "RestoredByCode";
    }
    return {};
}

class KeyFocusTest : public EventsFixture {
public:
    KeyFocusTest()
    {
        QStringList gains;
        for (int i = 1; i <= 6; ++i)
            gains.append(QStringLiteral(" %1 mm/s /div").arg(i * 100));
        {
            const shell::KeysOff off(state.enableKeys, true);
            form.tools().setComboEntries(kVel, gains);
            form.tools().setComboIndex(kVel, 2);
        }
        other_ = harness.area.addSubWindow(new QLineEdit);
        other_->setObjectName(QStringLiteral("other"));
        other_->show();
        form.subWindow().setGeometry(0, 0, 900, 500);
        other_->setGeometry(400, 300, 300, 200);
        harness.area.activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &harness.area; }, kWaitMs));
        harness.log.lines.clear();
    }

    QMdiSubWindow& window() { return form.subWindow(); }
    QLineEdit& edit(const QString& key) { return *form.tools().tool(key).lineEdit(); }
    void activateOther()
    {
        harness.area.setActiveSubWindow(other_);
        ASSERT_TRUE(other_->isAncestorOf(QApplication::focusWidget()));
    }
    static QRect titleBarPart(QMdiSubWindow& sub, QStyle::SubControl part)
    {
        QStyleOptionTitleBar option;
        option.initFrom(&sub);
        option.titleBarFlags = sub.windowFlags();
        option.titleBarState = sub.windowState();
        option.subControls = QStyle::SC_All;
        option.rect = QRect(0, 0, sub.width(), sub.style()->pixelMetric(QStyle::PM_TitleBarHeight, &option, &sub));
        return sub.style()->subControlRect(QStyle::CC_TitleBar, &option, part, &sub);
    }
    // The operator's click into the site box, where "x" is typed.
    void editSite()
    {
        QTest::mouseClick(&edit(kSite), Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), &edit(kSite));
        QTest::keyClick(harness.area.windowHandle(), 'x');
    }
    void activate(Activation way)
    {
        if (way == Activation::ByCodeAfterSiteEdited || way == Activation::ByClickAfterSiteEdited)
            editSite();
        if (way == Activation::RestoredByCode) {
            QTest::mouseClick(&form.frame().PlotterTraces(), Qt::LeftButton);
            window().showMinimized();
        }
        activateOther();
        switch (way) {
        case Activation::ClickOnTraces:
            QTest::mouseClick(&form.frame().PlotterTraces(), Qt::LeftButton);
            break;
        case Activation::ClickOnTitleBar:
        case Activation::ByClickAfterSiteEdited:
            QTest::mouseClick(&window(), Qt::LeftButton, {}, titleBarPart(window(), QStyle::SC_TitleBarLabel).center());
            break;
        case Activation::ByCode:
        case Activation::ByCodeAfterSiteEdited:
            harness.area.setActiveSubWindow(&window());
            break;
        case Activation::RestoreButton: {
            window().showMinimized();
            activateOther();
            const QPoint restore = titleBarPart(window(), QStyle::SC_TitleBarNormalButton).center();
            QTest::mouseMove(&window(), restore);
            QTest::mouseClick(&window(), Qt::LeftButton, {}, restore);
            ASSERT_FALSE(window().isMinimized());
            break;
        }
        case Activation::RestoredByCode:
            window().showNormal();
            harness.area.setActiveSubWindow(&window());
            break;
        }
    }
    int keyLines() const { return static_cast<int>(harness.log.lines.filter(QStringLiteral("key: 45")).size()); }

    QMdiSubWindow* other_ = nullptr;
};

class KeyFocusActivationTest : public KeyFocusTest, public ::testing::WithParamInterface<Activation> {};

TEST_P(KeyFocusActivationTest, MinusStepsTheGainAndLeavesSiteAndAlias)
{
    ASSERT_TRUE(edit(kSite).isEnabled());
    activate(GetParam());
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(harness.area.activeSubWindow(), &window());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    EXPECT_NE(focused, &edit(kSite));
    EXPECT_NE(focused, &edit(kAlias));
    EXPECT_TRUE(window().isAncestorOf(focused)) << focused->objectName().toStdString();

    const QString site = edit(kSite).text();
    const QString alias = edit(kAlias).text();
    QTest::keyClick(harness.area.windowHandle(), '-');
    EXPECT_EQ(keyLines(), 1);
    EXPECT_EQ(form.tools().tool(kVel).index(), 3);
    EXPECT_EQ(edit(kSite).text().toStdString(), site.toStdString());
    EXPECT_EQ(edit(kAlias).text().toStdString(), alias.toStdString());
}

INSTANTIATE_TEST_SUITE_P(EveryWay, KeyFocusActivationTest,
    ::testing::Values(Activation::ClickOnTraces, Activation::ClickOnTitleBar, Activation::ByCode,
        Activation::ByCodeAfterSiteEdited, Activation::ByClickAfterSiteEdited, Activation::RestoreButton,
        Activation::RestoredByCode),
    [](const ::testing::TestParamInfo<Activation>& info) { return nameOf(info.param); });

// Clicked or tabbed into, a box takes what is typed, "-" included, and no window key is logged.
TEST_F(KeyFocusTest, ABoxTheOperatorGoesIntoTakesTheKeys)
{
    for (const QString& key : {kSite, kAlias}) {
        SCOPED_TRACE(key.toStdString());
        QTest::mouseClick(&form.frame().PlotterTraces(), Qt::LeftButton);
        ASSERT_TRUE(window().isAncestorOf(QApplication::focusWidget()));
        ASSERT_NE(QApplication::focusWidget(), &edit(key));
        for (int tabs = 0; tabs < 200 && QApplication::focusWidget() != &edit(key); ++tabs)
            QTest::keyClick(harness.area.windowHandle(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), &edit(key));
        const QString before = edit(key).text();
        QTest::keyClick(harness.area.windowHandle(), Qt::Key_End);
        QTest::keyClick(harness.area.windowHandle(), '-');
        EXPECT_EQ(edit(key).text().toStdString(), (before + u'-').toStdString());

        QTest::mouseClick(&form.frame().PlotterTraces(), Qt::LeftButton);
        QTest::mouseClick(&edit(key), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), &edit(key));
    }
    EXPECT_EQ(keyLines(), 0);
}

// Another program's window in front and back again: the box the operator was in keeps the keys.
TEST_F(KeyFocusTest, TheBoxTheOperatorIsInKeepsTheKeysWhenTheProgramComesBack)
{
    editSite();
    QWidget elsewhere;
    elsewhere.setWindowTitle(QStringLiteral("elsewhere"));
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &elsewhere; }, kWaitMs));
    harness.area.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([this] { return QApplication::activeWindow() == &harness.area; }, kWaitMs));
    EXPECT_EQ(QApplication::focusWidget(), &edit(kSite));
}

// Each key press goes up from the part that has the focus to the window's frame: a press aimed at
// the window itself after one aimed at a part of it is a key of its own.
TEST_F(KeyFocusTest, EachKeyIsTheWindowsWhicheverPartHasTheFocus)
{
    QTest::mouseClick(&form.frame().PlotterTraces(), Qt::LeftButton);
    form.frame().surface().setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &form.frame().surface());
    QTest::keyClick(harness.area.windowHandle(), '-');
    ASSERT_EQ(keyLines(), 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(&form.timers().TimerTimeOutKeyPress, "timeout"));

    form.setFocus();
    ASSERT_EQ(QApplication::focusWidget(), &form);
    QTest::keyClick(harness.area.windowHandle(), '-');
    EXPECT_EQ(keyLines(), 2);
}

}  // namespace
}  // namespace devicewindowtest::keyfocus
