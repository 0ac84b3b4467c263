#include "tests/manager/devicewindow/support/PanesFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace devicewindowtest {
namespace {

// The pixels that differ, and the rectangle around them.
QString differences(const QImage& shown, const QImage& expected)
{
    int count = 0;
    QRect around;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            if (shown.pixel(x, y) != expected.pixel(x, y)) {
                ++count;
                around |= QRect(x, y, 1, 1);
            }
        }
    }
    return QStringLiteral("%1 pixels in (%2,%3 %4x%5)")
        .arg(count)
        .arg(around.x())
        .arg(around.y())
        .arg(around.width())
        .arg(around.height());
}

// A live window handed its pages piece by piece, the traces moving with every piece, over a page
// and a half: the sweep passes every marker, wraps and passes the first ones again.
class TimeMarkerDrawingTest : public PanesFixture {
protected:
    static constexpr double kPage = 10;
    static constexpr int kPiece = 64;
    static constexpr int kPieces = 1280 * 3 / 2 / kPiece;

    void SetUp() override
    {
        buildTraces(kPage);
        placeWindow(900, 600);
        form.state().isCurrentTime = true;
        QObject::connect(&plotter, &plotter::PlotterCore::CursorMarker, [this] { ++markersFired; });
    }

    // One piece on every channel, its value a step of a slow wave, as the engine hands a page.
    void handPiece(int piece)
    {
        engine.samples = piece * kPiece;
        engine.slotSize = kPiece;
        engine.pageValue = static_cast<float>(0.8 * std::sin(piece * 0.7));
        for (std::int32_t channel = 0; channel < engine.channelCount; ++channel)
            engine.firePage(channel);
    }

    // What a full recomposition shows now; the front buffer is left as it was found.
    QImage composedWhole()
    {
        const QImage shown = plotter.frontBuffer().copy();
        plotter.Redraw();
        const QImage whole = plotter.frontBuffer().copy();
        plotter.frontBuffer() = shown;
        return whole;
    }

    int markersFired = 0;
};

// At a marker the window shows the page composed whole: the strips of the slot that fired it
// are not blended over that picture a second time.
TEST_F(TimeMarkerDrawingTest, AMarkerShowsThePageComposedWhole)
{
    int markerPieces = 0;
    for (int piece = 0; piece < kPieces; ++piece) {
        const int firedBefore = markersFired;
        handPiece(piece);
        if (markersFired == firedBefore)
            continue;
        ++markerPieces;
        const QImage whole = composedWhole();
        EXPECT_EQ(plotter.frontBuffer(), whole)
            << "piece " << piece << ": " << differences(plotter.frontBuffer(), whole).toStdString();
    }
    EXPECT_GE(markerPieces, 7) << "every marker of the page and the first ones after the wrap";
}

}  // namespace
}  // namespace devicewindowtest
