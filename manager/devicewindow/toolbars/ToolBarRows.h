#pragma once

class QMainWindow;
class QToolBar;

namespace devicewindow {

// The window's rows of toolbars at the top. A window too short for them and its traces stands
// them in one row, where each bar folds what it cannot show into its extension button, as the
// bars of a narrow window already do; a window tall enough stands them apart again.
class ToolBarRows {
public:
    explicit ToolBarRows(QMainWindow& window);

    bool inOneRow() const { return oneRow_; }
    void setOneRow(bool one);
    // The height the window's central part would have with the rows apart, in pixels.
    int centralHeightApart() const;

private:
    // The bars that begin a row of their own when the rows stand apart.
    QToolBar* rowStart(const char* name) const;

    QMainWindow& window_;
    bool oneRow_ = false;
};

}  // namespace devicewindow
