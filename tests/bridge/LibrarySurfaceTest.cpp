// The shared library as hosts see it: loaded by name, never linked.

#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "shared/LogRing.h"
#include "tests/bridge/MessageSink.h"
#include "tests/bridge/TestRecording.h"
#include "tests/support/SimFixture.h"
#include "tests/support/TestApplication.h"
#include "usbbridge/UsbBridgeZelvark.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using zvtest::MessageSink;

// Reads the expected export names, one on a line, and skips blank lines. A file that cannot be
// opened gives an empty list, which the caller's check of the count catches.
std::vector<std::string> goldenExports()
{
    std::ifstream file(ZV_BRIDGE_EXPORTS);
    std::vector<std::string> names;
    for (std::string line; std::getline(file, line);)
        if (!line.empty())
            names.push_back(line);
    return names;
}

// Seeds the C library's generator with a fixed value, so two calls return the same eight numbers
// as long as random() is still the same function. The bridge exports a function of that name too,
// which is why this is worth checking.
std::vector<long> randomSequence()
{
    srandom(1);
    std::vector<long> values;
    for (int i = 0; i < 8; ++i)
        values.push_back(::random());
    return values;
}

class LibrarySurfaceTest : public ::testing::Test {
protected:
    static void* library()
    {
        // Loaded on first use and kept for the whole process, so the tests share one copy of the
        // library and its state. RTLD_NOW makes an unresolved function fail at loading instead of
        // at a later call. RTLD_LOCAL keeps the exported names, random among them, out of the
        // global scope.
        static void* const handle = dlopen(ZV_BRIDGE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
        return handle;
    }

    // Callers pass decltype of the declared function, which takes the signature from the header
    // without needing the symbol at link time. A missing name gives null, which must not be
    // called. Check library() first: with glibc a null handle means RTLD_DEFAULT, so the search
    // would run through the global scope instead.
    template <typename Fn>
    static Fn* resolve(const char* name)
    {
        return reinterpret_cast<Fn*>(dlsym(library(), name));
    }
};

TEST_F(LibrarySurfaceTest, EveryExportResolvesAndTheCLibraryKeepsItsRandom)
{
    const std::vector<long> before = randomSequence();
    ASSERT_NE(library(), nullptr) << dlerror();
    EXPECT_EQ(randomSequence(), before) << "the C library's random() is untouched";

    const std::vector<std::string> names = goldenExports();
    // Guards the loop below, which would pass without checking anything if the list were empty.
    ASSERT_EQ(names.size(), 64u);
    for (const std::string& name : names)
        EXPECT_NE(dlsym(library(), name.c_str()), nullptr) << name;
    // The same name has to lead to two different functions: the C library's in the global scope
    // and the bridge's own through its handle.
    EXPECT_NE(dlsym(RTLD_DEFAULT, "random"), dlsym(library(), "random"));

    // The header declares this export as bridgeRandom, while the library offers it as "random".
    const double value = resolve<decltype(bridgeRandom)>("random")();
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 0.999);
    // A value such as 0.123 has no exact binary form, so the product is compared with a small
    // tolerance.
    EXPECT_NEAR(value * 1000, std::round(value * 1000), 1e-6) << "whole milliseconds";
}

// Starts the library twice in one process, first with a driver path that does not exist and then
// with the simulator's. The failed start must still leave the list calls usable, with a message
// and an empty list, and must not prevent the later start from succeeding.
TEST_F(LibrarySurfaceTest, StartUpWithoutAndWithTheDriver)
{
    zvtest::TestApplication::instance();
    ASSERT_NE(library(), nullptr) << dlerror();
    const auto initDll = resolve<decltype(initDLL)>("initDLL");
    const auto setHandle = resolve<decltype(setHandleZV)>("setHandleZV");
    const auto setLog = resolve<decltype(setHandleLog)>("setHandleLog");
    const auto listDevices = resolve<decltype(getListDevices)>("getListDevices");
    const auto getList = resolve<decltype(getDevicesInfoLink)>("getDevicesInfoLink");
    MessageSink sink;
    shared::LogRing ring{};
    const std::string standin = zvtest::SimFixture::libraryPath();

    setenv("ZELVARK_D2XX", "/nonexistent/libftd2xx.so", 1);
    EXPECT_EQ(resolve<decltype(setProgram)>("setProgram")(7, 0, 0), 7);
    EXPECT_EQ(initDll(), 30);
    // The export returns the handle cut to 32 bits, so the expected value is cut in the same way.
    EXPECT_EQ(setHandle(sink.handle()), static_cast<std::int32_t>(sink.handle()));
    EXPECT_EQ(setLog(&ring), &ring);
    EXPECT_EQ(listDevices(), 0);
    EXPECT_EQ(sink.take(), (std::vector<MessageSink::Message>{{shared::WEPM_DEVICES, 0, 0}}));
    shared::DevicesInfoLink list;
    // Filled with a non-zero pattern first, so bytes that the call left untouched would show up in
    // the comparison with an empty list.
    std::memset(&list, 0xCC, sizeof list);
    getList(&list);
    const shared::DevicesInfoLink empty{};
    EXPECT_EQ(std::memcmp(&list, &empty, sizeof list), 0);

    setenv("ZELVARK_D2XX", standin.c_str(), 1);
    EXPECT_EQ(initDll(), 0);
    EXPECT_EQ(resolve<decltype(destroyDLL)>("destroyDLL")(), 1);
    // The sink ends with this test but the library stays loaded, so its handle is withdrawn.
    setHandle(0);
}

TEST_F(LibrarySurfaceTest, AlarmExportAndDownloadAnswerThroughTheLibrary)
{
    ASSERT_NE(library(), nullptr) << dlerror();
    // A file that does not exist is answered with code 35.
    EXPECT_EQ(resolve<decltype(exportZVK2TXT)>("exportZVK2TXT")("/nonexistent.zvk"), 35);
    EXPECT_EQ(resolve<decltype(setFileNameZVK)>("setFileNameZVK")("a.zvk"), 6);
    EXPECT_EQ(resolve<decltype(getStatusSchedule)>("getStatusSchedule")(3), 0);
    EXPECT_EQ(resolve<decltype(startDownloadZV)>("startDownloadZV")("", 0), 0);
}

// Floats and 16-bit arguments cross the C boundary intact.
TEST_F(LibrarySurfaceTest, TestBenchExportsAnswerThroughTheLibrary)
{
    ASSERT_NE(library(), nullptr) << dlerror();
    // Both values have an exact binary form, so the returned float can be compared for equality.
    EXPECT_EQ(resolve<decltype(startPhaseTest)>("startPhaseTest")(1.5f, 0.25f), 1.5f);
    float table[25] = {};
    EXPECT_EQ(resolve<decltype(setHandleBufferVppDevStd)>("setHandleBufferVppDevStd")(3, table, table, table), 12);
    // Null buffers are accepted and give the same answer as real ones.
    EXPECT_EQ(resolve<decltype(setHandleBufferVppDevStd)>("setHandleBufferVppDevStd")(3, nullptr, nullptr, nullptr), 12);
    EXPECT_EQ(resolve<decltype(plotting)>("plotting")(9), 9);
    EXPECT_EQ(resolve<decltype(linkFromFile)>("linkFromFile")("/nonexistent/test.trc"), 1);
    EXPECT_EQ(resolve<decltype(linkFromFile)>("linkFromFile")(""), 0);
}

// The step's frequency and gain travel as floats; the recording keeps the frequency's own bytes.
TEST_F(LibrarySurfaceTest, TheTestStepsFrequencyReachesTheRecordingAsItsFloat)
{
    ASSERT_NE(library(), nullptr) << dlerror();
    const QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("step.trc")).toStdString();
    // Writes a recording for the library to link to. The saved spectrum is later read back from
    // this same file.
    zvtest::TestRecording{}.write(file);
    const auto link = resolve<decltype(linkFromFile)>("linkFromFile");
    ASSERT_EQ(link(file.c_str()), 0);
    ASSERT_EQ(link(""), 0);

    resolve<decltype(setTest)>("setTest")(0, 0.1f, 0.2f, 1280, 0.25f, 540, 1, 0, 0);
    ASSERT_EQ(resolve<decltype(saveSpectrum)>("saveSpectrum")(), 0);
    const std::vector<std::uint8_t> bytes = zvtest::readFile(file);
    constexpr std::size_t kFirstFrequency = 45072;
    // Stops the test before the iterators below could run past the end of a short file.
    ASSERT_GE(bytes.size(), kFirstFrequency + 4);
    // These are the little-endian bytes of 0x3DCCCCCD, the float nearest to 0.1. If the value were
    // passed as a double and its low half read as a float, they would be 9A 99 99 99 instead.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + kFirstFrequency, bytes.begin() + kFirstFrequency + 4),
        (std::vector<std::uint8_t>{0xCD, 0xCC, 0xCC, 0x3D}));
}

}  // namespace
