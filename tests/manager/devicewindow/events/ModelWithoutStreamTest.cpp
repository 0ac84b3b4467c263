// A window bound to an acquiring instrument of the model that sends no live stream says so,
// asks for no live traces, and shows the instrument's rate.

#include "tests/manager/devicewindow/support/LiveInstrumentFixture.h"

#include <QComboBox>

namespace devicewindowtest {
namespace {

using ModelWithoutStreamTest = LiveInstrumentFixture;

TEST_F(ModelWithoutStreamTest, AnAcquiringInstrumentShowsWhyNothingIsDrawnAndItsRate)
{
    ASSERT_TRUE(configure("node.0.model = 200\nnode.0.acquiring = 1\n"));
    ASSERT_EQ(harness.open(0, QStringLiteral("SN1"), harness.configFolder()), 0);
    devicewindow::WindowEnginePort& engine = form.engine();
    ASSERT_EQ(engine.device(), 200);
    ASSERT_TRUE(engine.acquiring());

    EXPECT_TRUE(form.banner().infoLabelText.startsWith(QStringLiteral("Acquiring...")));
    EXPECT_TRUE(form.banner().infoLabelText.contains(QStringLiteral("no live traces")));
    EXPECT_FALSE(engine.transmittingToDisplay());
    for (int refresh = 0; refresh < 2; ++refresh) {
        SCOPED_TRACE(refresh);
        const shell::Tool& view = form.tools().tool(QStringLiteral("ID_ViewTraces"));
        EXPECT_FALSE(view.isPressed());
        EXPECT_FALSE(view.isEnabled());
        const QComboBox* rates = form.tools().tool(QStringLiteral("ID_Freq")).combo();
        ASSERT_NE(rates, nullptr);
        EXPECT_EQ(rates->currentIndex(), -1);
        EXPECT_EQ(rates->placeholderText(), QStringLiteral("%1 Hz").arg(engine.frequency()));
        form.checkButton();
    }
    EXPECT_EQ(engine.frequency(), 128);
}

}  // namespace
}  // namespace devicewindowtest
