// Checks two snapshots of "zvhost view" taken a few slots apart:
//   ViewSnapshotCheck A.png B.png WIDTH HEIGHT TRACES
// Both have the window's size; the empty bar is in both and moved right; the trace area
// changed; left of B's bar every trace's band holds trace pixels on more than one row.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <optional>
#include <set>
#include <vector>

namespace {

constexpr QRgb kBar = qRgb(192, 255, 192);

struct Bar {
    int left = 0;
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
        Bar bar{x, image.height(), -1};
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

}  // namespace

int main(int argc, char* argv[])
{
    if (argc != 6)
        return fail("usage: ViewSnapshotCheck A.png B.png WIDTH HEIGHT TRACES");
    const QImage a = QImage(QString::fromLocal8Bit(argv[1])).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(QString::fromLocal8Bit(argv[2])).convertToFormat(QImage::Format_RGB32);
    const QSize size(QString::fromLocal8Bit(argv[3]).toInt(), QString::fromLocal8Bit(argv[4]).toInt());
    const int traces = QString::fromLocal8Bit(argv[5]).toInt();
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
    const int height = barB->bottom - barB->top + 1;
    for (int trace = 0; trace < traces; ++trace) {
        const int top = barB->top + height * trace / traces;
        const int bottom = barB->top + height * (trace + 1) / traces;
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
