/*
 * Owns the simulated nodes, the clock they share and the map from open handles to nodes. Callers
 * find a node by index or handle here and then work on the node directly, so a blocking read does
 * not hold the bus. The bus mutex guards the node list and the handle map. Several methods take a
 * node's mutex while holding it, so code that runs with a node locked must not call back into the
 * locking methods here.
 */
#include "standin/bus/Bus.h"

#include "standin/bus/Node.h"
#include "standin/bus/SimConfigParser.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace standin {

using namespace platform::d2xx;

namespace {

// Far from small integers and from real addresses, so that a handle confused with either
// stands out; the step keeps them looking like aligned pointers.
constexpr std::uintptr_t kFirstHandle = 0x5A000010;
constexpr std::uintptr_t kHandleStep = 0x10;

// An unset or empty variable selects the defaults. Parse errors are printed to standard error with
// their line, and whatever the parser returned is still used.
SimConfig configFromEnvironment()
{
    const char* path = std::getenv("ZELVARK_SIM_CONFIG");
    if (!path || !*path)
        return SimConfig::defaults();
    SimConfigParser parser;
    SimConfig config = parser.fromFile(path);
    for (const SimConfigParser::Error& error : parser.errors())
        std::cerr << "zvstandin: " << path << ":" << error.line << ": " << error.message << "\n";
    return config;
}

// Clears the whole field first and copies at most size - 1 characters, so the text always ends in
// a null: a 16-byte field keeps 15 characters of a longer string. size must be at least 1.
void copyText(char* field, std::size_t size, const std::string& text)
{
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

// Built on first use, which is also when the environment's configuration is read; the language
// makes this initialisation thread-safe.
Bus& Bus::instance()
{
    static Bus bus;
    return bus;
}

Bus::Bus() : nextHandle_(kFirstHandle)
{
    install(configFromEnvironment());
}

Bus::~Bus()
{
    for (const auto& node : nodes_)
        node->closeAny();
}

void Bus::reset()
{
    // Read before locking, so that file access does not hold up other bus calls.
    const SimConfig config = configFromEnvironment();
    const std::lock_guard lock(mutex_);
    install(config);
}

int Bus::configure(std::string_view text)
{
    SimConfigParser parser;
    const SimConfig config = parser.parse(text);
    const std::lock_guard lock(mutex_);
    install(config);
    return parser.errors().empty() ? 0 : parser.errors().front().line;
}

int Bus::nodeCount() const
{
    const std::lock_guard lock(mutex_);
    return static_cast<int>(nodes_.size());
}

// Hands out shared ownership, so a caller can finish with a node that has meanwhile left the bus.
std::shared_ptr<Node> Bus::node(int index) const
{
    const std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(nodes_.size()))
        return nullptr;
    return nodes_[static_cast<std::size_t>(index)];
}

std::shared_ptr<Node> Bus::nodeOf(FT_HANDLE handle) const
{
    const std::lock_guard lock(mutex_);
    const auto found = handles_.find(handle);
    return found == handles_.end() ? nullptr : found->second;
}

// The array must have room for all the nodes, because *count is only written and not read as a
// capacity. A null array is accepted only while the bus is empty.
FT_STATUS Bus::deviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) const
{
    const std::lock_guard lock(mutex_);
    if (!count || (!nodes && !nodes_.empty()))
        return FT_INVALID_PARAMETER;
    for (std::size_t i = 0; i < nodes_.size(); ++i) {
        const NodeConfig& config = nodes_[i]->config();
        FT_DEVICE_LIST_INFO_NODE& info = nodes[i];
        info.ftHandle = nodes_[i]->holder();
        // The condition covers both terms before the ?: applies: a node held elsewhere is flagged
        // as opened even though its handle is null.
        info.Flags = info.ftHandle || nodes_[i]->heldElsewhere() ? kNodeFlagOpened : 0;
        info.Type = config.type;
        info.ID = config.id;
        info.LocId = config.location;
        copyText(info.SerialNumber, sizeof info.SerialNumber, config.usbSerial);
        copyText(info.Description, sizeof info.Description, config.usbDescription);
    }
    *count = static_cast<DWORD>(nodes_.size());
    return FT_OK;
}

FT_STATUS Bus::open(int index, FT_HANDLE* handle)
{
    if (!handle)
        return FT_INVALID_PARAMETER;
    const std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(nodes_.size()))
        return FT_DEVICE_NOT_FOUND;
    return openNode(nodes_[static_cast<std::size_t>(index)], handle);
}

FT_STATUS Bus::openEx(PVOID argument, DWORD flags, FT_HANDLE* handle)
{
    if (!handle)
        return FT_INVALID_PARAMETER;
    if (flags != kOpenBySerialNumber && flags != kOpenByDescription && flags != kOpenByLocation)
        return FT_INVALID_PARAMETER;
    // A location travels in the pointer's own value, so null there simply means location 0; the
    // other two flags need a string to read.
    if (flags != kOpenByLocation && !argument)
        return FT_INVALID_PARAMETER;
    const std::lock_guard lock(mutex_);
    const std::shared_ptr<Node> node = findNode(argument, flags);
    return node ? openNode(node, handle) : FT_DEVICE_NOT_FOUND;
}

FT_STATUS Bus::close(FT_HANDLE handle)
{
    const std::lock_guard lock(mutex_);
    const auto found = handles_.find(handle);
    if (found == handles_.end())
        return FT_INVALID_HANDLE;
    found->second->close(handle);
    handles_.erase(found);
    return FT_OK;
}

bool Bus::unplug(int index)
{
    const std::lock_guard lock(mutex_);
    if (index < 0 || index >= static_cast<int>(nodes_.size()))
        return false;
    // This copy keeps the node alive through the erasures below and gives the predicate something
    // stable to compare with.
    const auto node = nodes_[static_cast<std::size_t>(index)];
    std::erase_if(handles_, [&](const auto& entry) { return entry.second == node; });
    // Wakes a read blocked on the node, which then returns FT_INVALID_HANDLE.
    node->closeAny();
    nodes_.erase(nodes_.begin() + index);
    return true;
}

const SimClock& Bus::clock() const
{
    return clock_;
}

// A waiting read computed its wake-up in real time at the old scale. Waking it after the change
// makes it compute that moment again.
bool Bus::setTimeScale(double scale)
{
    if (!clock_.setScale(scale))
        return false;
    const std::lock_guard lock(mutex_);
    for (const auto& node : nodes_)
        node->wake();
    return true;
}

// Replaces all nodes; apart from the constructor, callers hold mutex_. The old nodes close first,
// which releases their blocked reads and logs the close before the clock restarts. nextHandle_ is
// left alone, so handles from before stay unknown.
void Bus::install(const SimConfig& config)
{
    for (const auto& node : nodes_)
        node->closeAny();
    handles_.clear();
    clock_.restart(config.timeScale);
    nodes_.clear();
    for (const NodeConfig& nodeConfig : config.nodes)
        nodes_.push_back(std::make_shared<Node>(nodeConfig, config.linkRate, clock_));
}

// The first match in bus order wins. Nodes built by NodeConfig::defaults share one serial and
// description, so either string finds the lowest index, even if that node is already open.
std::shared_ptr<Node> Bus::findNode(PVOID argument, DWORD flags) const
{
    for (const auto& node : nodes_) {
        const NodeConfig& config = node->config();
        bool matches = false;
        if (flags == kOpenByLocation)
            matches = config.location == static_cast<DWORD>(reinterpret_cast<std::uintptr_t>(argument));
        else if (flags == kOpenBySerialNumber)
            matches = config.usbSerial == static_cast<const char*>(argument);
        else
            matches = config.usbDescription == static_cast<const char*>(argument);
        if (matches)
            return node;
    }
    return nullptr;
}

// A handle value is used up only when the open succeeds: the first is 0x5A000010, the next
// 0x5A000020. On refusal the caller's handle is left unwritten.
FT_STATUS Bus::openNode(const std::shared_ptr<Node>& node, FT_HANDLE* handle)
{
    const auto candidate = reinterpret_cast<FT_HANDLE>(nextHandle_);
    const FT_STATUS status = node->open(candidate);
    if (status != FT_OK)
        return status;
    nextHandle_ += kHandleStep;
    handles_.emplace(candidate, node);
    *handle = candidate;
    return FT_OK;
}

}  // namespace standin
