#include "tests/fuzz/support/WidgetApplication.h"

#include <QApplication>

namespace zvfuzz {

// Never destroyed: statics Qt makes while the inputs run would be gone before it at exit.
QApplication& WidgetApplication::instance()
{
    static QApplication* const application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zv_fuzz";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *application;
}

}  // namespace zvfuzz
