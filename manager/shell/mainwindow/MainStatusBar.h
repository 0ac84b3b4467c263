#pragma once

#include <QString>

class QLabel;
class QMainWindow;
class QStatusBar;

namespace shell {

// The status bar: panel 1 for messages, panel 2 for the all-devices mode or the instrument
// linked from a file.
class MainStatusBar {
public:
    explicit MainStatusBar(QMainWindow& window);

    QStatusBar& bar() const { return *bar_; }
    QString panel1() const;
    QString panel2() const;
    void setPanel1(const QString& text);
    void setPanel2(const QString& text);
    void refresh();

private:
    QStatusBar* bar_;
    QLabel* panel1_;
    QLabel* panel2_;
};

}  // namespace shell
