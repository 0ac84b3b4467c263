// "Update list" while the bridge lists on the GUI thread: the rows' waiting and the busy pointer
// are on the screen for that time, and the pointer is back once the bridge returns.

#include "tests/manager/fleet/list/LinkHarness.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using fleettest::listing;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        paints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

TEST(UpdateListWaitTest, TheWaitingRowsAndTheBusyPointerShowWhileTheBridgeLists)
{
    fleettest::LinkHarness h;
    h.refresh(listing({{0, "QMA/1001"}, {1, "QMA/1002"}}));
    ASSERT_TRUE(h.form().subWindow().isVisible());
    QCoreApplication::processEvents();
    PaintCounter gridPaints(*h.grid().viewport());
    PaintCounter buttonPaints(h.form().CommandUpdate);
    int paintedRows = -1;
    int paintedCaption = -1;
    std::optional<Qt::CursorShape> pointer;
    h.shell.bridge.during[QStringLiteral("getListDevices")] = [&] {
        paintedRows = gridPaints.paints;
        paintedCaption = buttonPaints.paints;
        if (const QCursor* cursor = QApplication::overrideCursor())
            pointer = cursor->shape();
    };

    h.form().CommandUpdate.click();
    EXPECT_GT(paintedRows, 0) << "the waiting rows were drawn before the bridge listed";
    EXPECT_GT(paintedCaption, 0) << "and so was the button's caption";
    EXPECT_EQ(pointer, Qt::WaitCursor);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer is back";
    EXPECT_EQ(h.text(1, 4), QStringLiteral("Waiting"));
}

}  // namespace
