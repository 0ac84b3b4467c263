#pragma once

namespace iozelvark {
class IOZelvark;
}

namespace zvfuzz {

// Reads every field a host reads from a control after it opened, as a device window does.
class ControlFields {
public:
    static void readAll(const iozelvark::IOZelvark& control);
};

}  // namespace zvfuzz
