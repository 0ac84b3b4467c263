#pragma once

#include <QObject>

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace zvhost {
class OpenedControl;
}

namespace zvbench {

// N engine controls, each opened on its own instrument, acquiring with pages on to a host that
// takes every page as the program does: it copies the slot with getSamples and acknowledges it
// with endPlotTraces. Runs on the GUI thread, whose event loop delivers the pages.
class EngineFleet {
public:
    // Opens and starts every instrument of serials; ready() tells whether all of them stream.
    EngineFleet(const std::vector<std::string>& serials, std::ostream& err);
    ~EngineFleet();
    EngineFleet(const EngineFleet&) = delete;
    EngineFleet& operator=(const EngineFleet&) = delete;

    bool ready() const { return ready_; }
    // True once every control has handed over at least one page.
    bool streaming() const;
    // Slots taken so far by the host, over all controls (one slot: a page of every channel).
    std::uint64_t slotsTaken() const;
    // The fewest channels any control streams.
    int channels() const;
    void resetCounts();

private:
    struct Member;

    void take(Member& member, qint32 channel, qint32 point);

    std::vector<std::unique_ptr<Member>> members_;
    bool ready_ = false;
    std::ostream& err_;
};

}  // namespace zvbench
