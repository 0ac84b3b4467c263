// Checks two snapshots of "zvhost view" taken a few slots apart:
//   ViewSnapshotCheck A.png B.png WIDTH HEIGHT BACKGROUND COLOUR...
// with colours as RRGGBB, one per trace from the top. Both have the window's size; the empty bar
// is in both and moved right; the trace area changed; the page ahead of B's bar is mostly the
// background colour; left of B's bar every trace's band holds trace pixels on more than one row,
// and pixels of its own colour; and at the left end of each band, around its middle, its label
// shows in that colour (the stand-in's ramp starts far below the baseline, so the trace is not
// there yet).

#include <QColor>
#include <QImage>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr QRgb kBar = qRgb(192, 255, 192);
// Trace pixels a band holds at least in its own colour, and label pixels around its middle.
constexpr int kOwnColourPixels = 20;
constexpr int kLabelPixels = 8;
constexpr int kLabelWidth = 60;
constexpr int kLabelHalfHeight = 8;

struct Bar {
    int left = 0;
    int right = 0;  // inclusive
    int top = 0;
    int bottom = 0;  // inclusive
};

// The bar: the columns whose bar-coloured pixels reach at least half the tallest such column.
std::optional<Bar> findBar(const QImage& image)
{
    std::vector<int> counts(static_cast<std::size_t>(image.width()), 0);
    int most = 0;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y)
            counts[static_cast<std::size_t>(x)] += (image.pixel(x, y) & 0xFFFFFF) == (kBar & 0xFFFFFF) ? 1 : 0;
        most = std::max(most, counts[static_cast<std::size_t>(x)]);
    }
    if (most < 10)
        return std::nullopt;
    for (int x = 0; x < image.width(); ++x) {
        if (counts[static_cast<std::size_t>(x)] * 2 < most)
            continue;
        Bar bar{x, x, image.height(), -1};
        while (bar.right + 1 < image.width() && counts[static_cast<std::size_t>(bar.right + 1)] * 2 >= most)
            ++bar.right;
        for (int y = 0; y < image.height(); ++y) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (kBar & 0xFFFFFF)) {
                bar.top = std::min(bar.top, y);
                bar.bottom = std::max(bar.bottom, y);
            }
        }
        return bar;
    }
    return std::nullopt;
}

int fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

int countColour(const QImage& image, const QRect& area, QRgb colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += (image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    return count;
}

QRgb mostCommon(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y) & 0xFFFFFF];
    return std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
               return a.second < b.second;
           })->first;
}

}  // namespace

int main(int argc, char* argv[])
{
    if (argc < 7)
        return fail("usage: ViewSnapshotCheck A.png B.png WIDTH HEIGHT BACKGROUND COLOUR...");
    const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QSize size(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    const QRgb background = QString::fromLocal8Bit(argv[5]).toUInt(nullptr, 16);
    std::vector<QRgb> colours;
    for (int i = 6; i < argc; ++i)
        colours.push_back(QString::fromLocal8Bit(argv[i]).toUInt(nullptr, 16));
    const int traces = static_cast<int>(colours.size());
    if (a.size() != size || b.size() != size)
        return fail("a snapshot does not have the window's size");
    const std::optional<Bar> barA = findBar(a);
    const std::optional<Bar> barB = findBar(b);
    if (!barA || !barB)
        return fail("the empty bar is missing");
    if (barB->left <= barA->left)
        return fail("the empty bar did not move right");

    bool changed = false;
    for (int y = barB->top; y <= barB->bottom && !changed; ++y)
        for (int x = 0; x < size.width() && !changed; ++x)
            changed = a.pixel(x, y) != b.pixel(x, y);
    if (!changed)
        return fail("the trace area did not change");

    // Trace pixels: colours not found in the still empty page right of the bar (background, grid).
    std::set<QRgb> empty;
    for (int y = barB->top; y <= barB->bottom; ++y)
        for (int x = barB->left; x < size.width(); ++x)
            if ((b.pixel(x, y) & 0xFFFFFF) != (kBar & 0xFFFFFF))
                empty.insert(b.pixel(x, y));
    const QRect ahead(barB->right + 1, barB->top, size.width() - barB->right - 1, barB->bottom - barB->top + 1);
    if (ahead.width() > 0 && mostCommon(b, ahead) != (background & 0xFFFFFF))
        return fail("the page ahead of the bar is not mostly the background colour");
    const int height = barB->bottom - barB->top + 1;
    for (int trace = 0; trace < traces; ++trace) {
        const int top = barB->top + height * trace / traces;
        const int bottom = barB->top + height * (trace + 1) / traces;
        const QRgb colour = colours[static_cast<std::size_t>(trace)];
        if (countColour(b, QRect(0, top, barB->left, bottom - top), colour) < kOwnColourPixels) {
            std::fprintf(stderr, "trace %d has too few pixels of its colour %06X\n", trace, colour);
            return 1;
        }
        const int middle = (top + bottom) / 2;
        const QRect label(0, middle - kLabelHalfHeight, kLabelWidth, 2 * kLabelHalfHeight + 1);
        if (countColour(b, label, colour) < kLabelPixels) {
            std::fprintf(stderr, "trace %d shows no label in its colour at its middle\n", trace);
            return 1;
        }
        int rows = 0;
        for (int y = top; y < bottom; ++y) {
            bool traced = false;
            for (int x = 0; x < barB->left && !traced; ++x)
                traced = empty.count(b.pixel(x, y)) == 0;
            rows += traced ? 1 : 0;
        }
        if (rows < 2) {
            std::fprintf(stderr, "trace %d is flat (%d rows)\n", trace, rows);
            return 1;
        }
    }
    std::printf("bar %d -> %d, rows %d..%d\n", barA->left, barB->left, barB->top, barB->bottom);
    return 0;
}
