#pragma once

#include "iozelvark/IOZelvark.h"
#include "shared/DevicesInfoLink.h"

#include <iosfwd>
#include <memory>
#include <string>

namespace zvhost {

// A control with the instrument of a serial number open for the length of a verb: prints
// "open R" when made and "closed" when closed.
class OpenedControl {
public:
    OpenedControl(const std::string& serial, std::ostream& out);

    bool opened() const { return result_ == 0; }
    iozelvark::IOZelvark& control() { return control_; }
    // Closes and waits for the control to be ready; false, with a line on err, when it hangs.
    bool close(std::ostream& err);

private:
    std::unique_ptr<shared::DevicesInfoLink> record_;
    iozelvark::IOZelvark control_;
    std::ostream& out_;
    qint32 result_ = -1;
};

}  // namespace zvhost
