/*
 * Swaps in a message handler that appends to one list for the whole process, since Qt takes a
 * plain function without an object.
 */
#include "tests/support/QtWarnings.h"

namespace zvtest {

QtWarnings::QtWarnings() : previous_(qInstallMessageHandler(&QtWarnings::collect))
{
    messages().clear();
}

QtWarnings::~QtWarnings()
{
    qInstallMessageHandler(previous_);
}

std::vector<QString>& QtWarnings::messages()
{
    static std::vector<QString> collected;
    return collected;
}

void QtWarnings::collect(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Info is excluded by name: its enum value lies above the fatal one, so an ordered comparison
    // would let it in.
    if (type != QtDebugMsg && type != QtInfoMsg)
        messages().push_back(text);
}

}  // namespace zvtest
