/*
 * Loads the simulator library at run time to reach its two recording functions, and decodes the
 * counts and start time from a copy of a partition's header region. The decoders are static and
 * need no library; setDelay and join call through the resolved pointers, so loaded() must be true
 * first.
 */
#include "tests/engine/orchestration/SimRecording.h"

#include "shared/ByteOrder.h"
#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <dlfcn.h>

namespace zvtest {

namespace {

constexpr std::size_t kWrittenAt = 0x200;
constexpr std::size_t kLengthAt = 0x22C;
constexpr std::size_t kWrapAt = 0x230;
constexpr std::size_t kStartTimeAt = 0x020;
constexpr int kTimeFields = 6;

template <typename Function>
bool resolve(void* module, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(module, name));
    return function != nullptr;
}

int fromBcd(std::uint8_t value)
{
    // Each half byte is one decimal digit: 0x17 gives 1 * 10 + 7 = 17.
    return (value >> 4) * 10 + (value & 0x0F);
}

}  // namespace

SimRecording::SimRecording() : module_(dlopen(SimFixture::libraryPath().c_str(), RTLD_NOW))
{
    // setDelay_ doubles as the loaded mark: if either name is missing it is reset, so loaded() is
    // true only with both pointers set.
    if (module_ && !(resolve(module_, "ZvSim_SetRecordingDelay", setDelay_) && resolve(module_, "ZvSim_JoinRecording", join_)))
        setDelay_ = nullptr;
}

SimRecording::~SimRecording()
{
    // dlopen counts its references, so this gives back just the one taken in the constructor.
    if (module_)
        dlclose(module_);
}

bool SimRecording::loaded() const
{
    return setDelay_ != nullptr;
}

bool SimRecording::setDelay(int node, int delayMs) const
{
    return setDelay_(node, delayMs) == 0;
}

bool SimRecording::join(int node, std::uint32_t frames) const
{
    return join_(node, frames) == 0;
}

SimRecording::Counts SimRecording::countsOf(const std::vector<std::uint8_t>& region)
{
    // The wrap count lies last, so a region of at least 0x234 bytes holds all three; a shorter one
    // yields zeros.
    if (region.size() < kWrapAt + 4)
        return {};
    return {shared::readW32(region.data() + kWrittenAt), shared::readW32(region.data() + kLengthAt),
            shared::readW32(region.data() + kWrapAt)};
}

std::vector<int> SimRecording::startTimeOf(const std::vector<std::uint8_t>& region)
{
    std::vector<int> fields;
    // The size test has the same outcome on each pass, so the result has six fields or none.
    // Fields are two bytes apart and the lower one is decoded.
    for (int i = 0; i < kTimeFields && region.size() > kStartTimeAt + 2 * kTimeFields; ++i)
        fields.push_back(fromBcd(region[kStartTimeAt + 2 * static_cast<std::size_t>(i)]));
    return fields;
}

}  // namespace zvtest
