#pragma once

#include <QWidget>

#include <cstdint>

namespace alarms {

// A picture box of the colour options: a flat fill in its OLE back colour, reporting a click of
// the left button on the part its children leave uncovered.
class PreviewPicture final : public QWidget {
    Q_OBJECT

public:
    PreviewPicture(const char* name, QWidget* parent);

    std::int32_t backColor() const { return backColor_; }
    void setBackColor(std::int32_t oleColor);

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t backColor_ = 0;
};

}  // namespace alarms
