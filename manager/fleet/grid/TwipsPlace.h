#pragma once

class QWidget;

namespace fleet {

// A control's place in twips, as the form's layout sets it. The widget stands on the nearest
// pixels; a value reads back as it was set while the widget still has those pixels, and as the
// widget's own pixels once something else (the operator) has changed them.
class TwipsPlace {
public:
    explicit TwipsPlace(QWidget& widget) : widget_(widget) {}

    int left() const;
    int top() const;
    int width() const;
    int height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);

private:
    static int read(int pixels, int twips);
    // The values as they read now, before one of them changes.
    void capture();
    void apply();

    QWidget& widget_;
    int left_ = 0;
    int top_ = 0;
    int width_ = 0;
    int height_ = 0;
};

}  // namespace fleet
