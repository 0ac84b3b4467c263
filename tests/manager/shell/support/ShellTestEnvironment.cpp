// The shell's tests run with a home and XDG folders of their own, and with system error texts
// in the C locale, whatever the machine has.

#include "tests/support/TestApplication.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <clocale>

namespace {

// Set before main(), so before the application reads any of them.
const QTemporaryDir& privateHome()
{
    static const QTemporaryDir home = [] {
        QTemporaryDir dir;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"})
            qputenv(name, dir.path().toLocal8Bit());
        return dir;
    }();
    return home;
}

[[maybe_unused]] const QTemporaryDir& home = privateHome();

class CLocaleMessages : public ::testing::Environment {
public:
    // The application sets the locale from the environment when it starts.
    void SetUp() override
    {
        zvtest::TestApplication::instance();
        std::setlocale(LC_MESSAGES, "C");
    }
};

[[maybe_unused]] const auto* const environment = ::testing::AddGlobalTestEnvironment(new CLocaleMessages);

}  // namespace
