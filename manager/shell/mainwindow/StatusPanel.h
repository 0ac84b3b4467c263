#pragma once

#include <QLabel>
#include <QString>

class QMouseEvent;

namespace shell {

// A status bar panel that can hold a notice: a text the operator must see, such as a failure,
// stays until the operator clicks it. Texts set meanwhile wait behind it; the latest shows
// once the notice goes.
class StatusPanel final : public QLabel {
public:
    explicit StatusPanel(QWidget* parent);

    void setStatusText(const QString& text);
    void setNotice(const QString& text);
    bool holdsNotice() const { return holdsNotice_; }

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void dismissNotice();

    bool holdsNotice_ = false;
    QString waiting_;
};

}  // namespace shell
