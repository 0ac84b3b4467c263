/*
 * Checks how a control takes up two optional shared libraries: the bridge named in its options and
 * the D2XX library named by an environment variable. With either one missing, the control must
 * still come up with its link thread running. The tests build the control themselves, because both
 * names have to be set before construction.
 */
#include "tests/engine/control/ControlTestSupport.h"

#include "platform/d2xx/D2xxTypes.h"
#include "tests/support/TestApplication.h"

#include <QByteArray>
#include <QCoreApplication>

#include <dlfcn.h>

#include <memory>

using iozelvark::ControlOptions;
using iozelvark::IOZelvark;

namespace {

// RTLD_NOLOAD yields a handle only for a module that is already in the process. That handle adds a
// reference, so it must be closed again or the check itself would keep the library loaded.
bool loadedInProcess(const char* path)
{
    void* const module = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (module)
        dlclose(module);
    return module != nullptr;
}

// Points ZELVARK_D2XX elsewhere for the lifetime of the object.
class D2xxNamed {
public:
    // qgetenv gives an empty array for an unset variable as well as for an empty one, so the flag
    // is kept beside the value to restore the right state.
    explicit D2xxNamed(const char* path) : saved_(qgetenv("ZELVARK_D2XX")), had_(qEnvironmentVariableIsSet("ZELVARK_D2XX"))
    {
        qputenv("ZELVARK_D2XX", path);
    }
    ~D2xxNamed()
    {
        if (had_)
            qputenv("ZELVARK_D2XX", saved_);
        else
            qunsetenv("ZELVARK_D2XX");
    }
    D2xxNamed(const D2xxNamed&) = delete;
    D2xxNamed& operator=(const D2xxNamed&) = delete;

private:
    const QByteArray saved_;
    const bool had_;
};

class ControlLibrariesTest : public ::testing::Test {
protected:
    void SetUp() override { zvtest::TestApplication::instance(); }
};

}  // namespace

TEST_F(ControlLibrariesTest, BridgeStaysLoadedWhileTheControlLivesAndIsReleasedAfter)
{
    ASSERT_FALSE(loadedInProcess(ZV_TEST_BRIDGE_PATH));
    ControlOptions options;
    options.bridgeLibrary = ZV_TEST_BRIDGE_PATH;
    auto control = std::make_unique<IOZelvark>(nullptr, options);
    EXPECT_TRUE(control->bridge().loaded());
    EXPECT_TRUE(loadedInProcess(ZV_TEST_BRIDGE_PATH));

    control.reset();
    EXPECT_FALSE(loadedInProcess(ZV_TEST_BRIDGE_PATH));
}

TEST_F(ControlLibrariesTest, MissingBridgeChangesNothing)
{
    ControlOptions options;
    options.bridgeLibrary = "/nonexistent/libUsbBridgeZelvark.so";
    IOZelvark control(nullptr, options);
    EXPECT_FALSE(control.bridge().loaded());
    EXPECT_TRUE(control.linkThread().running());
    EXPECT_EQ(control.statusLink(), 2);
}

TEST_F(ControlLibrariesTest, MissingD2xxLibraryLeavesTheControlWorkingWithoutIt)
{
    // Declared before the control, so the variable is in place during construction.
    const D2xxNamed missing("/nonexistent/libftd2xx.so");
    auto control = std::make_unique<IOZelvark>();
    EXPECT_FALSE(control->d2xx().loaded());
    EXPECT_TRUE(control->linkThread().running());

    DWORD count = 0;
    EXPECT_EQ(control->d2xx().createDeviceInfoList(&count), platform::d2xx::FT_OTHER_ERROR);
    EXPECT_TRUE(control->Close());
    EXPECT_TRUE(zvtest::pumpFor([&] { return control->readyToClose(); }));
    control.reset();
    QCoreApplication::processEvents();
}
