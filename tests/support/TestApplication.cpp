#include "tests/support/TestApplication.h"

#include "platform/app/GuardedApplication.h"
#include "platform/sync/PumpGuard.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <execinfo.h>
#include <unistd.h>

#include <memory>

namespace zvtest {

namespace {

std::unique_ptr<QApplication>& application()
{
    static std::unique_ptr<QApplication> app;
    return app;
}

// A pump inside a paint, resize, layout, show, hide, close or deferred delete is a fault of the
// code that asked for it; the stack names that code.
void failRefusedPump(const char* what)
{
    void* frames[48];
    const int depth = backtrace(frames, 48);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    ADD_FAILURE() << "an event pump was asked for while delivering " << what << " (stack above)";
}

// Destroys the application after the last test, while the process is still whole.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override { TestApplication::instance(); }
    void TearDown() override { application().reset(); }
};

[[maybe_unused]] const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

}  // namespace

QApplication& TestApplication::instance()
{
    std::unique_ptr<QApplication>& app = application();
    if (!app) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "zv_tests";
        static char* argv[] = {name, nullptr};
        app = std::make_unique<platform::GuardedApplication>(argc, argv);
        platform::setRefusedPumpObserver(failRefusedPump);
    }
    return *app;
}

}  // namespace zvtest
