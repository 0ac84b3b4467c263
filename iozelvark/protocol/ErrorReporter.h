#pragma once

namespace iozelvark::protocol {

// Where the wire routines post the failures the host must hear about; the control posts
// them as infoError events.
class ErrorReporter {
public:
    virtual ~ErrorReporter() = default;
    virtual void infoError(int error, int type) = 0;
};

}  // namespace iozelvark::protocol
