#include "manager/testbench/TestLog.h"

#include <QListWidget>

namespace testbench {

namespace {

constexpr int kItemLength = 45;

}  // namespace

TestLog::TestLog(QListWidget& list, std::function<QString()> now) : list_(list), now_(std::move(now))
{
}

void TestLog::addTestLine(const QString& text)
{
    if (text.isEmpty())
        return;
    QString rest = text;
    while (rest.size() >= kItemLength) {
        addItem(rest.left(kItemLength).trimmed());
        rest = rest.mid(kItemLength).trimmed();
    }
    if (!rest.isEmpty())
        addItem(rest);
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
