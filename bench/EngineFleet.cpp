/*
 * Opens, starts and drains a group of engine controls on one thread. The constructor connects each
 * control's traceReady to take, which copies the page, counts it and acknowledges it; the
 * destructor undoes the start. Pages need a running event loop, so a caller pumps until streaming
 * is true, then resets the counts and measures. The err stream must outlive the fleet, because
 * closing writes to it.
 */
#include "EngineFleet.h"

#include "iozelvark/IOZelvark.h"
#include "tools/zvhost/Acquisition.h"
#include "tools/zvhost/OpenedControl.h"

#include <algorithm>
#include <sstream>

namespace zvbench {

struct EngineFleet::Member {
    // Must stay above opened, whose constructor receives it: members are built in the order of
    // declaration.
    std::ostringstream opening;
    zvhost::OpenedControl opened;
    std::vector<float> slot;
    std::uint64_t taken = 0;
    bool acquiring = false;

    explicit Member(const std::string& serial) : opened(serial, opening) {}
};

EngineFleet::EngineFleet(const std::vector<std::string>& serials, std::ostream& err) : err_(err)
{
    ready_ = true;
    for (const std::string& serial : serials) {
        auto member = std::make_unique<Member>(serial);
        iozelvark::IOZelvark& control = member->opened.control();
        // The Member lives on the heap, so this reference, which the connection also captures,
        // stays good when the pointer moves into members_ and when the vector grows.
        Member& self = *member;
        QObject::connect(&control, &iozelvark::IOZelvark::traceReady, &control,
                         [this, &self](qint32 channel, qint32 point) { take(self, channel, point); });
        members_.push_back(std::move(member));
        self.acquiring = self.opened.opened() && zvhost::Acquisition::start(control, err);
        // The member is already in members_, so the destructor closes it even when it fails here.
        // The serials after it are not opened.
        if (!self.acquiring) {
            err << "fleet_bench: " << serial << " does not acquire\n";
            ready_ = false;
            return;
        }
        // The slot's size holds while the instrument acquires: one buffer serves every page.
        self.slot.resize(static_cast<std::size_t>(control.sizeSlot()));
        // Comes after the resize, since take passes the buffer's size to getSamples.
        control.setTransmittingToDisplay(true);
    }
}

EngineFleet::~EngineFleet()
{
    for (const auto& member : members_) {
        iozelvark::IOZelvark& control = member->opened.control();
        if (member->acquiring) {
            control.setTransmittingToDisplay(false);
            zvhost::Acquisition::stop(control);
        }
        member->opened.close(err_);
    }
}

bool EngineFleet::streaming() const
{
    for (const auto& member : members_) {
        if (member->taken == 0)
            return false;
    }
    return !members_.empty();
}

std::uint64_t EngineFleet::slotsTaken() const
{
    std::uint64_t total = 0;
    for (const auto& member : members_)
        total += member->taken;
    return total;
}

int EngineFleet::channels() const
{
    // 0 stands for no control seen yet, and is also the answer for an empty fleet.
    int fewest = 0;
    for (const auto& member : members_) {
        const int channels = member->opened.control().channels();
        fewest = fewest == 0 ? channels : std::min(fewest, channels);
    }
    return fewest;
}

void EngineFleet::resetCounts()
{
    for (const auto& member : members_)
        member->taken = 0;
}

void EngineFleet::take(Member& member, qint32 channel, qint32 point)
{
    iozelvark::IOZelvark& control = member.opened.control();
    control.getSamples(channel, point, member.slot.data(), static_cast<qint32>(member.slot.size()));
    // Only the signal for the highest channel adds to the count: with 12 channels, channel 11 does
    // and the other eleven do not. The acknowledgement below is sent for every signal.
    if (channel == control.channels() - 1)
        ++member.taken;
    control.endPlotTraces();
}

}  // namespace zvbench
