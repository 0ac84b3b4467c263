#include "tests/manager/devicewindow/support/PanesFixture.h"

#include "platform/OleColor.h"
#include "plotter/objects/labels/Label.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace devicewindowtest {
namespace {

// A live window resized in the middle of a page, as a tile resizes it: the pane shows the grid of
// its new size, the traces it holds drawn at that size and the labels its new layout keeps, and
// nothing else, ahead of the sweep as behind it.
class ResizedPaneTest : public PanesFixture {
protected:
    static constexpr double kPage = 10;
    static constexpr int kPiece = 64;
    // Two pages and a half: the sweep is in the middle of a page, the page before it ahead.
    static constexpr int kPieces = 1280 * 5 / 2 / kPiece;

    void SetUp() override
    {
        buildTraces(kPage);
        placeWindow(900, 600);
        form.state().isCurrentTime = true;
    }

    // The plotter's ticks until the traces stand at their places and every label has faded in.
    void settle()
    {
        constexpr int kEnoughTicks = 100;
        for (int tick = 0; tick < kEnoughTicks && animating(); ++tick)
            plotter.tick();
        ASSERT_FALSE(animating());
    }
    bool animating() const
    {
        if (plotter.animSteps() != 0)
            return true;
        for (std::int16_t i = 0; i < plotter.NumLabels(); ++i) {
            const std::int32_t state = plotter.findLabel(i)->visibility();
            if (state != plotter::GraphicObject::Shown && state != plotter::GraphicObject::Hidden)
                return true;
        }
        return false;
    }

    void handPieces(int count)
    {
        for (int i = 0; i < count; ++i, ++piece_) {
            engine.samples = piece_ * kPiece;
            engine.slotSize = kPiece;
            engine.pageValue = static_cast<float>(0.8 * std::sin(piece_ * 0.7));
            for (std::int32_t channel = 0; channel < engine.channelCount; ++channel)
                engine.firePage(channel);
        }
    }

    // Where the labels the layout keeps stand, their shadows with them.
    std::vector<QRect> keptLabels() const
    {
        std::vector<QRect> kept;
        for (std::int16_t i = 0; i < plotter.NumLabels(); ++i) {
            if (plotter.LabelVisible(i))
                kept.push_back(plotter.findLabel(i)->rects()[0]);
        }
        return kept;
    }

    // The pixels of the trace area that are neither the grid behind them nor a trace's ink nor the
    // bar ahead of the sweep, outside the labels kept.
    int foreignPixels(QRect& around) const
    {
        const QImage& shown = plotter.frontBuffer();
        const QImage& grid = plotter.backgroundBuffer();
        std::vector<QRgb> inks{platform::OleColor::toArgb(plotter.EmptyBarColor())};
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i)
            inks.push_back(platform::OleColor::toArgb(plotter.TraceColor(i)));
        const std::vector<QRect> kept = keptLabels();
        const QRect area = plotter.traceRect();
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                const bool known = pixel == grid.pixel(x, y) || std::find(inks.begin(), inks.end(), pixel) != inks.end()
                    || std::any_of(kept.begin(), kept.end(), [&](const QRect& r) { return r.contains(x, y); });
                if (!known) {
                    ++count;
                    around |= QRect(x, y, 1, 1);
                }
            }
        }
        return count;
    }

    // Pixels of each shown trace's ink in its own band at the present size, left of the sweep.
    void expectTracesBehindTheSweep() const
    {
        const QImage& shown = plotter.frontBuffer();
        const int sweep = plotter.traces().front()->slotPixel(-1);
        const std::int16_t visible = plotter.NumTracesVisible();
        for (std::int16_t i = 0; i < plotter.NumTraces(); ++i) {
            const QRgb ink = platform::OleColor::toArgb(plotter.TraceColor(i));
            const double base = plotter.TraceBaselinePosition(i);
            const int top = static_cast<int>(std::floor(plotter.offsetToPixelY(base + 0.5 / visible)));
            const int bottom = static_cast<int>(std::ceil(plotter.offsetToPixelY(base - 0.5 / visible)));
            int count = 0;
            for (int y = std::max(top, 0); y <= std::min(bottom, shown.height() - 1); ++y) {
                for (int x = plotter.traceRect().left(); x < sweep; ++x)
                    count += shown.pixel(x, y) == ink ? 1 : 0;
            }
            EXPECT_GT(count, 0) << "trace " << i << " in rows " << top << ".." << bottom;
        }
    }

    int piece_ = 0;
};

struct Resize {
    const char* what;
    QSize size;
};

class ResizedPaneCases : public ResizedPaneTest, public ::testing::WithParamInterface<Resize> {};

TEST_P(ResizedPaneCases, ShowsOnlyItsNewGridTheTracesAtTheNewSizeAndTheLabelsItKeeps)
{
    handPieces(kPieces);
    settle();
    const QRect before = plotter.traceRect();
    placeWindow(GetParam().size.width(), GetParam().size.height());
    ASSERT_NE(plotter.traceRect().size(), before.size());
    for (const int more : {0, 3}) {
        handPieces(more);
        SCOPED_TRACE("after " + std::to_string(more) + " pieces more");
        QRect around;
        EXPECT_EQ(foreignPixels(around), 0) << "around " << around.x() << ',' << around.y() << ' ' << around.width()
                                            << 'x' << around.height() << " in a trace area of "
                                            << plotter.traceRect().width() << 'x' << plotter.traceRect().height();
        expectTracesBehindTheSweep();
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, ResizedPaneCases,
    ::testing::Values(Resize{"too_short_for_the_times", QSize(900, 215)}, Resize{"narrower_and_shorter", QSize(500, 400)},
        Resize{"wider_and_taller", QSize(1000, 680)}),
    [](const ::testing::TestParamInfo<Resize>& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace devicewindowtest
