#pragma once

#include <QLabel>

#include <cstdint>

namespace alarms {

// A label of the colour preview: bold text on a transparent background, sized to its text. Its
// fore colour is an OLE colour, which the colour options keep in it while it is edited. A press
// of any mouse button is reported.
class PreviewLabel final : public QLabel {
    Q_OBJECT

public:
    PreviewLabel(const QString& text, double pointSize, QWidget* parent);

    std::int32_t foreColor() const { return foreColor_; }
    void setForeColor(std::int32_t oleColor);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::int32_t foreColor_ = 0;
};

}  // namespace alarms
