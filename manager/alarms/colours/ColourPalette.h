#pragma once

#include <QWidget>

#include <cstdint>

namespace alarms {

// The palette of the colour options: 48 fixed colours in rows of 8, one selected entry with a
// mark that can be shown or hidden, and a pick reported with the entry pressed, or -1 for a
// press between the cells.
class ColourPalette final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kEntries = 48;
    static constexpr int kColumns = 8;
    // The entry the swatch beside the palette stands for.
    static constexpr int kSwatchEntry = 12;

    explicit ColourPalette(QWidget* parent = nullptr);

    // OLE colour of an entry; black outside 0..47.
    static std::int32_t colour(int entry);
    int selectedEntry() const { return selected_; }
    // Entries outside 0..47 are ignored.
    void setSelectedEntry(int entry);
    bool isMarkShown() const { return markShown_; }
    void setMarkShown(bool shown);
    QRect cellRect(int entry) const;
    // -1 where no cell is.
    int entryAt(const QPoint& point) const;
    QSize sizeHint() const override;

signals:
    void picked(int entry);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    int selected_ = 0;
    bool markShown_ = false;
};

}  // namespace alarms
