/*
 * Sets instrument clocks through the bridge and times the confirmation. One record links the two
 * sides: the bridge session fills it, the engine controls are opened with it registered, and it
 * goes back to the bridge before the clock call. Events are then pumped until WEPM_CLOCK_SET
 * arrives or the time runs out, and the opened controls are closed either way.
 */
#include "tools/zvhost/ClockVerb.h"

#include "iozelvark/IOZelvark.h"
#include "platform/sync/PumpUntil.h"
#include "shared/BridgeMessages.h"
#include "shared/DevicesInfoLink.h"
#include "tools/zvhost/BridgeSession.h"

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace zvhost {

namespace {

// The commit comes 1 to 2 s after the call; the rest bounds a bridge that never posts.
constexpr std::chrono::milliseconds kClockTimeout{10000};
constexpr std::chrono::milliseconds kClockCloseTimeout{10000};
constexpr qint32 kOpenInstrument = 1;

std::vector<std::string> listedSerials(const shared::DevicesInfoLink& record)
{
    std::vector<std::string> serials;
    for (std::size_t p = 0; p < shared::DevicesInfoLink::kEntries; ++p) {
        if (record.flags[p] != 0)
            serials.emplace_back(record.serial[p].data(), record.serial[p].size());
    }
    return serials;
}

std::string trimmedClockText(const std::string& serial)
{
    // The length 2 keeps the NUL in the set, where a plain literal would end before it. "AB12"
    // padded to 16 characters comes back as "AB12"; a serial of blanks only finds nothing and
    // gives an empty text.
    const auto last = serial.find_last_not_of(std::string(" \0", 2));
    return last == std::string::npos ? std::string() : serial.substr(0, last + 1);
}

}  // namespace

int ClockVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    BridgeReceiver receiver(nullptr);
    const auto session = BridgeSession::start(receiver, err);
    if (!session)
        return 1;
    // Made before the controls, so it is destroyed after them.
    const auto record = std::make_unique<shared::DevicesInfoLink>();
    session->exports().getDevicesInfoLink(record.get());
    iozelvark::IOZelvark::getDevicesInfoLink(*record);

    std::vector<std::string> serials = listedSerials(*record);
    if (!arguments.empty()) {
        serials.clear();
        for (const std::string& serial : arguments)
            serials.push_back(BridgeSession::listSerial(serial));
    }
    std::vector<std::unique_ptr<iozelvark::IOZelvark>> controls;
    for (const std::string& serial : serials) {
        auto control = std::make_unique<iozelvark::IOZelvark>();
        const qint32 opened = control->Open(QString::fromLocal8Bit(trimmedClockText(serial).c_str()), kOpenInstrument);
        // A failed open costs only that instrument: it is reported and the loop goes on with the
        // next serial.
        if (opened == 0)
            controls.push_back(std::move(control));
        else
            err << "zvhost: open " << trimmedClockText(serial) << " " << opened << "\n";
    }
    // Must follow the opens, so that the bridge gets the record as they left it.
    session->exports().setDevicesInfoLink(record.get());

    bool clockSet = false;
    receiver.setMessageObserver([&](std::uint32_t message, std::int64_t wParam, std::int64_t lParam) {
        if (message == shared::WEPM_CLOCK_SET && !clockSet) {
            clockSet = true;
            out << "clockset " << wParam << " " << lParam << "\n";
        }
    });
    // The observer is already in place, so a message posted during the call is not missed, and the
    // time measured includes the call itself.
    const auto called = std::chrono::steady_clock::now();
    session->exports().setLocalTimeAll();
    const bool arrived = platform::pumpUntil([&] { return clockSet; }, kClockTimeout);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - called);
    if (arrived)
        out << "elapsed_ms " << elapsed.count() << "\n";
    else
        err << "zvhost: no WEPM_CLOCK_SET\n";

    // Reached after a timeout too. The controls are closed one after another, and the exit code
    // rests on the clock message alone.
    for (const auto& control : controls) {
        control->Close();
        platform::pumpUntil([&control] { return control->readyToClose(); }, kClockCloseTimeout);
    }
    return arrived ? 0 : 1;
}

}  // namespace zvhost
