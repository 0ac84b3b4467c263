#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

namespace zvtest {

// Collects the Qt messages of warning level and above while it lives; messages() keeps those of
// the last one made until the next is.
class QtWarnings {
public:
    QtWarnings();
    ~QtWarnings();
    QtWarnings(const QtWarnings&) = delete;
    QtWarnings& operator=(const QtWarnings&) = delete;

    static std::vector<QString>& messages();

private:
    static void collect(QtMsgType type, const QMessageLogContext& context, const QString& text);

    QtMessageHandler previous_ = nullptr;
};

}  // namespace zvtest
