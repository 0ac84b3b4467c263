/*
 * Reaches the library's control functions for partitions and range transfers by name at run time.
 * The constructor opens the library and fills a table of function pointers; the methods that act
 * on a node call through that table unchecked, so loaded() must be true before they are used. They
 * turn the C results into bools, byte vectors and structs.
 */
#include "tests/support/SimMemory.h"

#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <dlfcn.h>

namespace zvtest {

// Taking each type from the declaration in SimControl.h makes a changed signature show up when the
// calls below are compiled. The operands of decltype are not evaluated, so nothing here has to be
// linked.
struct SimMemory::Functions {
    decltype(&ZvSim_SetPartition) setPartition = nullptr;
    decltype(&ZvSim_PartitionImage) partitionImage = nullptr;
    decltype(&ZvSim_RangeSectors) rangeSectors = nullptr;
    decltype(&ZvSim_SetPartitionSite) setPartitionSite = nullptr;
    decltype(&ZvSim_SetRangeFault) setRangeFault = nullptr;
    decltype(&ZvSim_ReleaseRange) releaseRange = nullptr;
    decltype(&ZvSim_RangeState) rangeState = nullptr;
};

namespace {

// dlsym knows only the name and the type comes from the target, so the two arguments must belong
// to the same function; nothing checks that they do.
template <typename Fn>
bool resolveSimMemory(void* module, const char* name, Fn& target)
{
    target = reinterpret_cast<Fn>(dlsym(module, name));
    return target != nullptr;
}

// Makes a buffer of the reported size and lets fill write into it. A negative size gives an empty
// result, which therefore looks the same as a size of 0.
std::vector<std::uint8_t> sized(int size, const auto& fill)
{
    if (size < 0)
        return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    fill(bytes);
    return bytes;
}

}  // namespace

SimMemory::SimMemory()
{
    // Opening a file that is already loaded yields the same instance, so changes made here act on
    // the instruments the fixture's tests talk to.
    module_ = dlopen(SimFixture::libraryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_)
        return;
    auto functions = std::make_unique<Functions>();
    const bool complete = resolveSimMemory(module_, "ZvSim_SetPartition", functions->setPartition)
        && resolveSimMemory(module_, "ZvSim_PartitionImage", functions->partitionImage)
        && resolveSimMemory(module_, "ZvSim_RangeSectors", functions->rangeSectors)
        && resolveSimMemory(module_, "ZvSim_SetPartitionSite", functions->setPartitionSite)
        && resolveSimMemory(module_, "ZvSim_SetRangeFault", functions->setRangeFault)
        && resolveSimMemory(module_, "ZvSim_ReleaseRange", functions->releaseRange)
        && resolveSimMemory(module_, "ZvSim_RangeState", functions->rangeState);
    // A single missing name leaves the table unset, so loaded() never vouches for a partly filled
    // one.
    if (complete)
        functions_ = std::move(functions);
}

SimMemory::~SimMemory()
{
    if (module_)
        dlclose(module_);
}

bool SimMemory::loaded() const
{
    return functions_ != nullptr;
}

bool SimMemory::setPartition(int node, int partition, const Partition& geometry) const
{
    return functions_->setPartition(node, partition, geometry.base, geometry.written, geometry.length, geometry.wrap,
                                    geometry.channels)
        == 0;
}

std::vector<std::uint8_t> SimMemory::partitionImage(int node, int partition) const
{
    // The call without a buffer only asks for the size; the one inside fill copies the bytes.
    return sized(functions_->partitionImage(node, partition, nullptr, 0), [&](std::vector<std::uint8_t>& bytes) {
        functions_->partitionImage(node, partition, bytes.data(), static_cast<int>(bytes.size()));
    });
}

std::vector<std::uint8_t> SimMemory::rangeSectors(int node, int partition, std::uint32_t start,
                                                  std::uint32_t count) const
{
    return sized(functions_->rangeSectors(node, partition, start, count, nullptr, 0),
                 [&](std::vector<std::uint8_t>& bytes) {
                     functions_->rangeSectors(node, partition, start, count, bytes.data(),
                                              static_cast<int>(bytes.size()));
                 });
}

bool SimMemory::setPartitionSite(int node, int partition, const std::string& nameData) const
{
    constexpr std::size_t kNameDataSize = 88;
    std::string padded = nameData;
    // Four fields of 22 make the 88. The library is given no length, so the buffer must always be
    // full size; longer text is cut.
    padded.resize(kNameDataSize, ' ');
    return functions_->setPartitionSite(node, partition, padded.data()) == 0;
}

bool SimMemory::setRangeFault(int node, int fault, int afterBlocks, int value) const
{
    return functions_->setRangeFault(node, fault, afterBlocks, value) == 0;
}

bool SimMemory::releaseRange(int node) const
{
    // Success is 1 here, unlike the 0 of the setters.
    return functions_->releaseRange(node) == 1;
}

SimMemory::RangeState SimMemory::rangeState(int node) const
{
    RangeState state;
    int held = 0;
    functions_->rangeState(node, &state.blocksSent, &held);
    // The C interface reports the flag as an int, so it goes through a local, while blocksSent is
    // filled in place.
    state.held = held != 0;
    return state;
}

}  // namespace zvtest
