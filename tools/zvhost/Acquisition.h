#pragma once

#include <iosfwd>

namespace iozelvark {
class IOZelvark;
}

namespace zvhost {

// Starting and stopping an opened instrument's acquisition, waiting for its answer on the
// event loop so that a GUI thread stays responsive.
class Acquisition {
public:
    // True once the instrument reports that it acquires; prints why not on err otherwise.
    static bool start(iozelvark::IOZelvark& control, std::ostream& err);
    // True once the instrument reports that it stopped.
    static bool stop(iozelvark::IOZelvark& control);
};

}  // namespace zvhost
