/*
 * Checks that the D2XX loader takes a library whole or not at all. The tests point it at a missing
 * file, an incomplete fake and a complete one, by path or through the environment variable, then
 * call every entry point through the wrapper. A refused library answers each call with
 * FT_OTHER_ERROR; a loaded one answers with the status of the fake function reached, and the
 * fake's own counter confirms the number of calls.
 */
#include "platform/d2xx/D2xxLibrary.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace platform::d2xx;

namespace {

// Sets ZELVARK_D2XX for one test and puts back what was there.
class ScopedLibraryVariable {
public:
    explicit ScopedLibraryVariable(const char* value)
    {
        // Copied into a string, because the pointer from getenv may no longer be valid once the
        // variable is changed.
        if (const char* old = std::getenv(kName))
            old_ = old;
        // A null value removes the variable, while an empty string sets it to empty; the name test
        // needs both.
        if (value)
            setenv(kName, value, 1);
        else
            unsetenv(kName);
    }
    ~ScopedLibraryVariable()
    {
        if (old_)
            setenv(kName, old_->c_str(), 1);
        else
            unsetenv(kName);
    }
    // A copy would put the old value back a second time, possibly over a later setting.
    ScopedLibraryVariable(const ScopedLibraryVariable&) = delete;
    ScopedLibraryVariable& operator=(const ScopedLibraryVariable&) = delete;

private:
    static constexpr const char* kName = "ZELVARK_D2XX";
    std::optional<std::string> old_;
};

// The statuses differ from entry to entry, so a wrapper bound to the wrong function shows: a read
// that reached FT_Write would answer 107 instead of 106.
struct EntryCall {
    const char* name;
    std::function<FT_STATUS(const D2xxLibrary&)> call;
    FT_STATUS fakeStatus;
};

// Every entry point, with the status the fake library's function of that name answers.
std::vector<EntryCall> everyEntryPoint()
{
    // Static, because the calls returned below use these after this function has ended.
    static FT_DEVICE_LIST_INFO_NODE nodes[1];
    static char buffer[16];
    static DWORD count;
    static FT_HANDLE handle;
    return {
        {"FT_CreateDeviceInfoList", [](const D2xxLibrary& lib) { return lib.createDeviceInfoList(&count); }, 101},
        {"FT_GetDeviceInfoList", [](const D2xxLibrary& lib) { return lib.getDeviceInfoList(nodes, &count); }, 102},
        {"FT_Open", [](const D2xxLibrary& lib) { return lib.open(0, &handle); }, 103},
        {"FT_OpenEx", [](const D2xxLibrary& lib) { return lib.openEx(buffer, kOpenBySerialNumber, &handle); }, 104},
        {"FT_Close", [](const D2xxLibrary& lib) { return lib.close(handle); }, 105},
        {"FT_Read", [](const D2xxLibrary& lib) { return lib.read(handle, buffer, sizeof buffer, &count); }, 106},
        {"FT_Write", [](const D2xxLibrary& lib) { return lib.write(handle, buffer, sizeof buffer, &count); }, 107},
        {"FT_SetTimeouts", [](const D2xxLibrary& lib) { return lib.setTimeouts(handle, 100, 100); }, 108},
        {"FT_Purge", [](const D2xxLibrary& lib) { return lib.purge(handle, kPurgeRx | kPurgeTx); }, 109},
        {"FT_GetQueueStatus", [](const D2xxLibrary& lib) { return lib.getQueueStatus(handle, &count); }, 110},
    };
}

// The fake library's own call counter, read through a second reference to the same instance.
int fakeCallCount(const char* path)
{
    // Opening a library that is already loaded yields the same instance, so this reads the counter
    // the wrapper's calls have raised. The dlclose below gives back this reference alone.
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    // No real count is negative, so -1 cannot pass for "never called".
    if (!module)
        return -1;
    const auto counter = reinterpret_cast<int (*)()>(dlsym(module, "FakeD2xx_CallCount"));
    const int count = counter ? counter() : -1;
    dlclose(module);
    return count;
}

void expectEveryCallRefused(const D2xxLibrary& library)
{
    for (const EntryCall& entry : everyEntryPoint())
        EXPECT_EQ(entry.call(library), FT_OTHER_ERROR) << entry.name;
}

}  // namespace

TEST(D2xxLibrary, MissingFileIsNotLoadedAndRefusesEveryCall)
{
    const D2xxLibrary library("/nonexistent/libftd2xx.so");
    EXPECT_FALSE(library.loaded());
    expectEveryCallRefused(library);
}

TEST(D2xxLibrary, MissingFileNamedByTheVariableIsNotLoaded)
{
    const ScopedLibraryVariable variable("/nonexistent/libzvstandin.so");
    const D2xxLibrary library;
    EXPECT_FALSE(library.loaded());
    expectEveryCallRefused(library);
}

TEST(D2xxLibrary, LibraryMissingAnEntryPointIsNotLoadedAndNothingInItIsCalled)
{
    const D2xxLibrary library(FAKE_D2XX_INCOMPLETE_PATH);
    EXPECT_FALSE(library.loaded());
    expectEveryCallRefused(library);
    // One missing function must bar the nine that are present too.
    EXPECT_EQ(fakeCallCount(FAKE_D2XX_INCOMPLETE_PATH), 0);
}

TEST(D2xxLibrary, CompleteLibraryNamedByTheVariableIsLoadedAndEachCallReachesItsEntryPoint)
{
    // Must stand before the library, whose default constructor looks up the file name while the
    // variable is set.
    const ScopedLibraryVariable variable(FAKE_D2XX_COMPLETE_PATH);
    const D2xxLibrary library;
    ASSERT_TRUE(library.loaded());
    // Taken as a baseline, so calls made earlier in the process do not matter; the ten entries
    // must raise the count by exactly ten.
    const int callsBefore = fakeCallCount(FAKE_D2XX_COMPLETE_PATH);
    const std::vector<EntryCall> entries = everyEntryPoint();
    for (const EntryCall& entry : entries)
        EXPECT_EQ(entry.call(library), entry.fakeStatus) << entry.name;
    EXPECT_EQ(fakeCallCount(FAKE_D2XX_COMPLETE_PATH) - callsBefore, static_cast<int>(entries.size()));
}

TEST(D2xxLibrary, NameComesFromTheVariableElseFtdiLibrary)
{
    struct Case {
        const char* variable;
        std::string expected;
    };
    // An empty variable counts as unset: both fall back to the default name.
    const Case cases[] = {
        {"/opt/sim/libzvstandin.so", "/opt/sim/libzvstandin.so"},
        {"", "libftd2xx.so"},
        {nullptr, "libftd2xx.so"},
    };
    for (const Case& c : cases) {
        // Made anew in each pass, so the old value is back before the next case sets its own.
        const ScopedLibraryVariable variable(c.variable);
        EXPECT_EQ(D2xxLibrary::libraryName(), c.expected) << (c.variable ? c.variable : "(unset)");
    }
}
