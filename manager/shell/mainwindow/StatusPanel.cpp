/*
 * A label that shows either the ordinary status text or a notice, with holdsNotice_ deciding where
 * new text goes. While a notice is up, status texts collect in waiting_, and a left click puts the
 * latest back.
 */
#include "manager/shell/mainwindow/StatusPanel.h"

#include <QMouseEvent>

namespace shell {

StatusPanel::StatusPanel(QWidget* parent) : QLabel(parent) {}

void StatusPanel::setStatusText(const QString& text)
{
    if (holdsNotice_)
        waiting_ = text;
    else
        setText(text);
}

// A notice over a notice replaces it; what waited behind the first still waits.
void StatusPanel::setNotice(const QString& text)
{
    // Saved for the first notice alone; a second would otherwise store the first as the status to
    // return to.
    if (!holdsNotice_)
        waiting_ = this->text();
    holdsNotice_ = true;
    setText(text);
    setToolTip(QStringLiteral("Click to dismiss"));
}

void StatusPanel::mousePressEvent(QMouseEvent* event)
{
    if (holdsNotice_ && event->button() == Qt::LeftButton) {
        dismissNotice();
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void StatusPanel::dismissNotice()
{
    holdsNotice_ = false;
    setToolTip(QString());
    setText(waiting_);
    waiting_.clear();
}

}  // namespace shell
