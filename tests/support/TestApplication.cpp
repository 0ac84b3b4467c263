#include "tests/support/TestApplication.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>

namespace zvtest {

namespace {

std::unique_ptr<QApplication>& application()
{
    static std::unique_ptr<QApplication> app;
    return app;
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
        app = std::make_unique<QApplication>(argc, argv);
    }
    return *app;
}

}  // namespace zvtest
