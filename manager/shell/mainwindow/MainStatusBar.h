#pragma once

#include <QString>

class QLabel;
class QMainWindow;
class QStatusBar;

namespace shell {

class StatusPanel;

// The status bar: panel 1 for messages, a notice among them staying until the operator clicks
// it; panel 2 for the all-devices mode or the instrument linked from a file.
class MainStatusBar {
public:
    explicit MainStatusBar(QMainWindow& window);

    QStatusBar& bar() const { return *bar_; }
    QString panel1() const;
    QString panel2() const;
    void setPanel1(const QString& text);
    void setNotice(const QString& text);
    bool holdsNotice() const;
    void setPanel2(const QString& text);
    void refresh();

private:
    QStatusBar* bar_;
    StatusPanel* panel1_;
    QLabel* panel2_;
};

}  // namespace shell
