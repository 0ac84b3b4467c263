// The bench window as it opens: every caption of its buttons and boxes shows whole.
#include "tests/manager/testbench/BenchFixture.h"

#include "manager/testbench/FormTest.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QPushButton>

namespace benchtest {
namespace {

using BenchLayoutTest = BenchFixture;

// A push button's own size hint has a style minimum beyond its caption.
int captionWidth(const QAbstractButton& button)
{
    if (qobject_cast<const QPushButton*>(&button) == nullptr)
        return button.sizeHint().width();
    return button.fontMetrics().horizontalAdvance(button.text()) + 6;
}

TEST_F(BenchLayoutTest, EveryCaptionFitsItsControlAndTheControlItsFrame)
{
    // Room for the bench's own size: in a smaller main area it opens narrower, to fit.
    harness_.main().resize(1400, 900);
    harness_.main().show();
    form().showAndFocus();
    ASSERT_TRUE(eventually([this] { return form().isVisible(); }));
    const QList<QAbstractButton*> buttons = form().findChildren<QAbstractButton*>();
    ASSERT_GE(buttons.size(), 20);
    for (const QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_GE(button->width(), captionWidth(*button));
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry()));
    }
}

}  // namespace
}  // namespace benchtest
