/*
 * Puts two panels into the window's own status bar and passes texts on to them. Panel 1 is a
 * StatusPanel, which tells ordinary texts from notices; panel 2 is a plain label.
 */
#include "manager/shell/mainwindow/MainStatusBar.h"

#include "manager/shell/mainwindow/StatusPanel.h"

#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>

namespace shell {

// Both panels are children of the bar, so Qt deletes them with it.
MainStatusBar::MainStatusBar(QMainWindow& window)
    : bar_(window.statusBar()), panel1_(new StatusPanel(bar_)), panel2_(new QLabel(bar_))
{
    bar_->setObjectName(QStringLiteral("StatusBarInfo"));
    panel1_->setObjectName(QStringLiteral("panel1"));
    panel2_->setObjectName(QStringLiteral("panel2"));
    // The stretch factors share the width about 3 to 1: of 400 pixels, panel 1 gets some 300.
    bar_->addWidget(panel1_, 3);
    bar_->addWidget(panel2_, 1);
}

QString MainStatusBar::panel1() const
{
    return panel1_->text();
}

QString MainStatusBar::panel2() const
{
    return panel2_->text();
}

void MainStatusBar::setPanel1(const QString& text)
{
    panel1_->setStatusText(text);
}

void MainStatusBar::setNotice(const QString& text)
{
    panel1_->setNotice(text);
}

bool MainStatusBar::holdsNotice() const
{
    return panel1_->holdsNotice();
}

void MainStatusBar::setPanel2(const QString& text)
{
    panel2_->setText(text);
}

// Paints at once and does not wait for the event loop, so a new text shows even while long work
// follows.
void MainStatusBar::refresh()
{
    bar_->repaint();
}

}  // namespace shell
