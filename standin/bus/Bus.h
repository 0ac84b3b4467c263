#pragma once

#include "platform/d2xx/D2xxTypes.h"
#include "standin/bus/SimClock.h"
#include "standin/bus/SimConfig.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace standin {

class Node;

// The process's USB bus: the configured nodes and the table of open handles. Handles are
// opaque numbers that are never reused and never dereferenced; an unknown one is refused.
class Bus {
public:
    static Bus& instance();

    Bus(const Bus&) = delete;
    Bus& operator=(const Bus&) = delete;
    ~Bus();

    void reset();
    int configure(std::string_view text);

    int nodeCount() const;
    std::shared_ptr<Node> node(int index) const;
    std::shared_ptr<Node> nodeOf(FT_HANDLE handle) const;

    FT_STATUS deviceInfoList(FT_DEVICE_LIST_INFO_NODE* nodes, DWORD* count) const;
    FT_STATUS open(int index, FT_HANDLE* handle);
    FT_STATUS openEx(PVOID argument, DWORD flags, FT_HANDLE* handle);
    FT_STATUS close(FT_HANDLE handle);
    // Takes the node off the bus: its handles close and the nodes after it move up one place.
    bool unplug(int index);

    const SimClock& clock() const;
    bool setTimeScale(double scale);

private:
    Bus();

    void install(const SimConfig& config);
    std::shared_ptr<Node> findNode(PVOID argument, DWORD flags) const;
    FT_STATUS openNode(const std::shared_ptr<Node>& node, FT_HANDLE* handle);

    mutable std::mutex mutex_;
    SimClock clock_;
    std::vector<std::shared_ptr<Node>> nodes_;
    std::map<FT_HANDLE, std::shared_ptr<Node>> handles_;
    std::uintptr_t nextHandle_;
};

}  // namespace standin
