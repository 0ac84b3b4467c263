/*
 * Holds a control open on one instrument between the constructor and close(), which the owner must
 * call itself, since no destructor does it.
 */
#include "tools/zvhost/OpenedControl.h"

#include "platform/sync/PumpUntil.h"

#include <chrono>
#include <ostream>

namespace zvhost {

namespace {

// A working instrument closes far sooner.
constexpr std::chrono::milliseconds kOpenedCloseTimeout{30000};

std::unique_ptr<shared::DevicesInfoLink> registeredRecord()
{
    auto record = std::make_unique<shared::DevicesInfoLink>();
    iozelvark::IOZelvark::getDevicesInfoLink(*record);
    return record;
}

}  // namespace

// The record is declared before the control, so it is registered before the control is built and
// freed after the control is destroyed.
OpenedControl::OpenedControl(const std::string& serial, std::ostream& out) : record_(registeredRecord()), out_(out)
{
    result_ = control_.Open(QString::fromLocal8Bit(serial.c_str()), 1);
    out_ << "open " << result_ << "\n";
}

bool OpenedControl::close(std::ostream& err)
{
    control_.Close();
    if (!platform::pumpUntil([this] { return control_.readyToClose(); }, kOpenedCloseTimeout)) {
        err << "zvhost: the control did not close\n";
        return false;
    }
    out_ << "closed\n";
    return true;
}

}  // namespace zvhost
