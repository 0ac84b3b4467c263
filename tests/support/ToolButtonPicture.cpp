/*
 * Decides from pixels whether a tool button shows its icon and nothing else. The button is
 * grabbed, its icon is rendered for the same checked state, and the icon is searched for around
 * the centre of the grab. Only when it is found there are the pixels outside its rectangle checked
 * for other ink.
 */
#include "tests/support/ToolButtonPicture.h"

#include <QImage>
#include <QToolButton>

namespace zvtest {

namespace {

// Most of the picture's opaque pixels must stand in the grab where the style centres it.
constexpr double kMatchShare = 0.95;
constexpr int kCentreSlack = 2;

struct Placement {
    QRect rect;
    double share = 0;
};

// Only fully opaque pixels count, as half-transparent edges blend with the background. With 400 of
// them, 390 matches give 0.975, enough for kMatchShare, and 370 give 0.925, too few. A picture
// without opaque pixels gives 0.
double opaqueShare(const QImage& grab, const QImage& picture, QPoint at)
{
    int opaque = 0;
    int matching = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) != 255)
                continue;
            ++opaque;
            const QPoint p = at + QPoint(x, y);
            matching += grab.rect().contains(p) && grab.pixel(p) == picture.pixel(x, y) ? 1 : 0;
        }
    }
    return opaque == 0 ? 0 : double(matching) / opaque;
}

Placement bestPlacement(const QImage& grab, const QImage& picture)
{
    // A grab 30 wide and a picture 16 wide give x = 7, so columns 5 to 9 are tried to absorb
    // rounding or a small shift by the style.
    const QPoint centred((grab.width() - picture.width()) / 2, (grab.height() - picture.height()) / 2);
    Placement best;
    for (int dy = -kCentreSlack; dy <= kCentreSlack; ++dy) {
        for (int dx = -kCentreSlack; dx <= kCentreSlack; ++dx) {
            const QPoint at = centred + QPoint(dx, dy);
            const double share = opaqueShare(grab, picture, at);
            if (share > best.share)
                best = {QRect(at, picture.size()), share};
        }
    }
    return best;
}

// The pixels around the picture that differ from the bar's background in the grab's corner.
int inkOutside(const QImage& grab, const QRect& picture)
{
    // Relies on the corner pixel being plain background; a border there would turn the real
    // background into ink.
    const QRgb background = grab.pixel(0, 0);
    int ink = 0;
    for (int y = 0; y < grab.height(); ++y) {
        for (int x = 0; x < grab.width(); ++x)
            ink += !picture.contains(x, y) && grab.pixel(x, y) != background ? 1 : 0;
    }
    return ink;
}

}  // namespace

::testing::AssertionResult showsPictureOnly(QToolButton& button)
{
    if (button.icon().isNull())
        return ::testing::AssertionFailure() << "no picture; shows \"" << button.text().toStdString() << "\"";
    const QImage grab = button.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage picture = button.icon()
                               .pixmap(button.iconSize(), QIcon::Normal, button.isChecked() ? QIcon::On : QIcon::Off)
                               .toImage()
                               .convertToFormat(QImage::Format_ARGB32);
    const Placement placed = bestPlacement(grab, picture);

    if (placed.share < kMatchShare)
        return ::testing::AssertionFailure() << "the picture is not drawn (" << placed.share << " of it found)";
    if (const int ink = inkOutside(grab, placed.rect); ink > 0)
        return ::testing::AssertionFailure() << ink << " pixels drawn beside the picture";
    return ::testing::AssertionSuccess();
}

}  // namespace zvtest
