#include "tests/fuzz/support/FuzzApplication.h"

#include <QCoreApplication>

namespace zvfuzz {

QCoreApplication& FuzzApplication::instance()
{
    // A target that makes widgets has made its QApplication first.
    if (QCoreApplication* made = QCoreApplication::instance())
        return *made;
    static int argc = 1;
    static char name[] = "zv_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication application(argc, argv);
    return application;
}

void FuzzApplication::deliverPosted()
{
    instance();
    QCoreApplication::sendPostedEvents();
}

}  // namespace zvfuzz
