#pragma once

#include <cstdint>

class QObject;

namespace platform {

// Process-wide table of window handles: 32-bit numbers standing for QObjects, so that records
// and messages keep the 32-bit handle fields of the original design. A handle is never 0 and is
// never given out twice within the process.
//
// postMessage() may be called from any thread; the message arrives as a PostedMessage event on
// the receiver's own thread, after the messages posted before it. A registration ends when the
// object is destroyed or unregisterHandle() is called; from then on posts to the handle fail.
class HandleRegistry {
public:
    // Returns the new handle, or 0 for a null object or when the handle numbers are exhausted.
    static std::uint32_t registerObject(QObject* object);
    static void unregisterHandle(std::uint32_t handle);
    static bool isRegistered(std::uint32_t handle);
    // False, with nothing posted, when the handle is not registered.
    static bool postMessage(std::uint32_t handle, std::uint32_t message, std::int64_t wParam, std::int64_t lParam);
};

}  // namespace platform
