#include "manager/testbench/TestLog.h"

#include <QListWidget>

namespace testbench {

TestLog::TestLog(QListWidget& list, std::function<QString()> now) : list_(list), now_(std::move(now))
{
}

// A line is one row however long: cut into rows, a result's numbers would be split.
void TestLog::addTestLine(const QString& text)
{
    if (text.isEmpty())
        return;
    addItem(text);
    list_.scrollToBottom();
    list_.setToolTip(text);
}

void TestLog::clearTestLines()
{
    list_.clear();
}

void TestLog::addItem(const QString& text)
{
    list_.addItem(QStringLiteral("[") + now_() + QStringLiteral("] ") + text);
}

}  // namespace testbench
