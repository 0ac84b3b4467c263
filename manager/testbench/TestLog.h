#pragma once

#include <QString>

#include <functional>

class QListWidget;

namespace testbench {

// The test log: the list ListTest. Only the test-station program writes into it; long texts
// are wrapped into items of at most 45 characters.
class TestLog {
public:
    static constexpr int kTestStation = 9;

    // programId and now are asked for on every line: they change while the program runs.
    TestLog(QListWidget& list, std::function<int()> programId, std::function<QString()> now);

    void addTestLine(const QString& text);
    void clearTestLines();

private:
    void addItem(const QString& text);

    QListWidget& list_;
    std::function<int()> programId_;
    std::function<QString()> now_;
};

}  // namespace testbench
