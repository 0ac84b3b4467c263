#include "tests/fuzz/support/WidgetApplication.h"

#include "tests/fuzz/LeakSuppressions.h"

#include <QApplication>

// Read by LeakSanitizer at start, in every sanitized build of a program that makes widgets. This
// file is always linked into them, as it makes their application.
extern "C" const char* __lsan_default_suppressions()
{
    return zvfuzz::kLeakSuppressions;
}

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
