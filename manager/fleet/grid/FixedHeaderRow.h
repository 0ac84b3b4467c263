#pragma once

#include <QWidget>

class QTableView;

namespace fleet {

// Row 0 of a grid painted over the top of its viewport, so that it stays in place while the
// other rows scroll below it. It takes no input: the pointer and clicks reach the grid.
class FixedHeaderRow final : public QWidget {
public:
    explicit FixedHeaderRow(QTableView& view);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTableView& view_;
};

}  // namespace fleet
