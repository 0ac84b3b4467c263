/*
 * Checks how the tools look on their bars: pictures and tooltips on the buttons, and combos wide
 * enough for their texts. The fixture enables and shows every tool in a very large window, while
 * the test of the filled lists opens the real form through the harness. For the combos, the widest
 * entry is selected and measured twice, by font metrics against the edit field and by the ink in a
 * grab against the same text drawn alone.
 */
#include "manager/devicewindow/toolbars/DeviceToolbars.h"

#include "tests/manager/devicewindow/support/DeviceWindowHarness.h"
#include "tests/support/TestApplication.h"
#include "tests/support/ToolButtonPicture.h"

#include <QAction>
#include <QComboBox>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using shell::Tool;
using shell::ToolKind;

namespace {

// The buttons that show their caption rather than a picture.
const QStringList kCaptionButtons{QStringLiteral("ID_FileName")};

// A darker pixel than any background of a combo: its text.
bool isInk(QRgb pixel)
{
    // The alpha test comes first because a fully transparent pixel is usually stored as zero,
    // whose grey value of 0 would pass for black text.
    return qAlpha(pixel) > 0 && qGray(pixel) < 110;
}

// The columns from the first to the last column holding ink; 0 for none.
int inkExtent(const QImage& image, const QRect& area)
{
    // Gaps between letters count, since only the outer columns matter: ink from column 12 to
    // column 40 gives 29. One dark pixel is enough for a column, hence the break.
    int first = -1;
    int last = -1;
    for (int x = area.left(); x <= area.right(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (isInk(image.pixel(x, y))) {
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return first < 0 ? 0 : last - first + 1;
}

// The ink of the text drawn alone in the combo's font.
int inkExtentOfText(const QComboBox& combo, const QString& text)
{
    const QFontMetrics metrics = combo.fontMetrics();
    // Drawing at x = 10 leaves about ten pixels on either side and the baseline two lines of air,
    // so glyphs that reach past their advance are not cut off.
    QImage alone(metrics.horizontalAdvance(text) + 20, metrics.height() + 4, QImage::Format_ARGB32);
    // A new QImage has undefined content, which could be taken for ink.
    alone.fill(Qt::white);
    QPainter painter(&alone);
    painter.setFont(combo.font());
    painter.setPen(Qt::black);
    painter.drawText(10, 2 + metrics.ascent(), text);
    painter.end();
    return inkExtent(alone, alone.rect());
}

// Asks the style for the part of the combo that holds the text, without frame and arrow. The
// option is filled by hand because QComboBox keeps its own initStyleOption() protected.
QRect editField(const QComboBox& combo)
{
    QStyleOptionComboBox option;
    option.initFrom(&combo);
    option.editable = combo.isEditable();
    option.frame = combo.hasFrame();
    return combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
}

// Goes by drawn width, not by number of characters. The first of equally wide entries wins, and an
// empty list gives an empty string.
QString widestEntry(const QComboBox& combo)
{
    QString widest;
    for (int i = 0; i < combo.count(); ++i) {
        if (combo.fontMetrics().horizontalAdvance(combo.itemText(i)) > combo.fontMetrics().horizontalAdvance(widest))
            widest = combo.itemText(i);
    }
    return widest;
}

class ToolLooksTest : public ::testing::Test {
protected:
    ToolLooksTest()
    {
        zvtest::TestApplication::instance();
        window_.setCentralWidget(new QWidget(&window_));
        window_.resize(2600, 1400);
        // Runs before the window is shown, so the first layout already includes the tools that are
        // disabled or hidden by definition.
        for (const QString& key : toolbars_.set().keys()) {
            toolbars_.tool(key).setEnabled(true);
            toolbars_.tool(key).setVisible(true);
        }
        window_.show();
    }

    QMainWindow window_;
    devicewindow::DeviceToolbars toolbars_{window_};
};

}  // namespace

TEST_F(ToolLooksTest, EveryButtonOnABarShowsItsPictureButTheFileName)
{
    int pictures = 0;
    for (const QString& name : toolbars_.set().toolBarNames()) {
        QToolBar& bar = toolbars_.toolBar(name);
        for (QAction* action : bar.actions()) {
            // Separators have no key, so they must be skipped before the lookup by object name.
            if (action->isSeparator())
                continue;
            const Tool& tool = toolbars_.tool(action->objectName());
            if (tool.kind() != ToolKind::Button && tool.kind() != ToolKind::StateButton)
                continue;
            SCOPED_TRACE(tool.key().toStdString());
            auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action));
            ASSERT_NE(button, nullptr);
            if (kCaptionButtons.contains(tool.key())) {
                EXPECT_TRUE(button->icon().isNull());
                EXPECT_EQ(button->text(), tool.caption());
                continue;
            }
            EXPECT_TRUE(zvtest::showsPictureOnly(*button));
            ++pictures;
        }
    }
    // Keeps the test from passing on empty bars, where the loop would check nothing.
    EXPECT_GT(pictures, 60);
}

TEST_F(ToolLooksTest, AButtonKeepsItsTooltipOrShowsItsCaptionAsTooltip)
{
    // The first two tools define a tooltip that differs from their caption; the other three define
    // none and fall back to the caption.
    const struct {
        const char* key;
        const char* bar;
        const char* toolTip;
    } cases[] = {
        {"ID_GainViewVelUp", "ToolBarTop", "Gain View"},
        {"ID_ButtonRight", "ToolBarTop2", "OK"},
        {"ID_GridDivision", "ToolBarLeft", "GridDivision"},
        {"ID_Snapshot", "ToolBarLeft", "Capture traces"},
        {"ID_Acquire", "ToolBarTop2", "Run"},
    };
    for (const auto& c : cases) {
        QWidget* button = toolbars_.toolBar(QString::fromLatin1(c.bar)).widgetForAction(
            &toolbars_.tool(QString::fromLatin1(c.key)).action());
        ASSERT_NE(button, nullptr) << c.key;
        EXPECT_EQ(button->toolTip(), QString::fromLatin1(c.toolTip)) << c.key;
    }
    toolbars_.tool(QStringLiteral("ID_Acquire")).setCaption(QStringLiteral("Stop"));
    EXPECT_EQ(toolbars_.toolBar(QStringLiteral("ToolBarTop2"))
                  .widgetForAction(&toolbars_.tool(QStringLiteral("ID_Acquire")).action())
                  ->toolTip(),
        QStringLiteral("Stop"))
        << "the tooltip follows the caption";
    EXPECT_EQ(toolbars_.tool(QStringLiteral("ID_Acquire")).toolTip(), QString()) << "the definition's tooltip is kept";
}

// The lists as the bound window fills them; each combo shows its widest entry whole.
TEST(ToolLooksComboTest, EveryComboShowsItsWidestEntryWhole)
{
    devicewindowtest::DeviceWindowHarness harness;
    ASSERT_EQ(harness.open(), 0);
    shell::ToolSet& tools = harness.form().tools();
    // Replaces the list with a wider entry than the defined ones, so the combo has to adapt to a
    // list set later.
    tools.setComboEntries(QStringLiteral("ID_Freq"), {QStringLiteral("100 Hz"), QStringLiteral("3200 Hz")});
    int combos = 0;
    for (const QString& key : tools.keys()) {
        QComboBox* combo = tools.tool(key).combo();
        if (!combo || combo->count() == 0)
            continue;
        SCOPED_TRACE(key.toStdString());
        ++combos;
        tools.tool(key).setVisible(true);
        tools.tool(key).setEnabled(true);
        // Visibility may arrive with a later event, so the loop waits, for up to 30 seconds; the
        // text has to be enabled to be dark enough for isInk.
        ASSERT_TRUE(QTest::qWaitFor([combo] { return combo->isVisible() && combo->isEnabled(); }, 30000));
        const QString widest = widestEntry(*combo);
        {
            // Selects the entry without the combo's signals, so nothing bound to it reacts. The
            // scope lifts the block before the measuring starts.
            const QSignalBlocker quiet(combo);
            combo->setCurrentIndex(int(combo->findText(widest)));
        }
        EXPECT_GE(editField(*combo).width(), combo->fontMetrics().horizontalAdvance(widest)) << widest.toStdString();
        const QImage grab = combo->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // A clipped or elided text leaves less ink than the whole one, which the width check above
        // cannot see.
        EXPECT_GE(inkExtent(grab, editField(*combo)), inkExtentOfText(*combo, widest)) << widest.toStdString();
    }
    EXPECT_GE(combos, 6);
}

// Text while no entry is selected counts as an entry.
TEST_F(ToolLooksTest, AComboIsWideEnoughForItsTextWithoutASelection)
{
    const QString key = QStringLiteral("ID_GainViewAcc");
    // With no entry selected the text becomes the combo's placeholder, and the widget has to grow
    // for that too.
    toolbars_.set().setText(key, QStringLiteral("2000000 mm/s\u00b2 /div"));
    QComboBox* combo = toolbars_.tool(key).combo();
    EXPECT_GE(editField(*combo).width(), combo->fontMetrics().horizontalAdvance(combo->placeholderText()));
    EXPECT_EQ(toolbars_.tool(key).width(), 98) << "the defined width stays the tool's";
}
