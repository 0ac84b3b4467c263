#pragma once

#include <QString>

#include <functional>

class QListWidget;

namespace testbench {

// The test log: the list ListTest, written in every program, since it is where the bench tells
// the operator what a step did; one row per line.
class TestLog {
public:
    // now is asked for on every line.
    TestLog(QListWidget& list, std::function<QString()> now);

    void addTestLine(const QString& text);
    void clearTestLines();

private:
    void addItem(const QString& text);

    QListWidget& list_;
    std::function<QString()> now_;
};

}  // namespace testbench
