#pragma once

class QCoreApplication;

namespace zvfuzz {

// The one QCoreApplication of a fuzz process, made by the first input that needs one and kept
// until the process ends.
class FuzzApplication {
public:
    static QCoreApplication& instance();
    // Delivers the events that the input's work posted, so that none piles up between inputs.
    static void deliverPosted();
};

}  // namespace zvfuzz
