#pragma once

namespace alarms {

// libcurl's process-wide set-up: made once, early in main, before any thread starts, and
// undone when it goes. Mail can be sent only while it holds.
class CurlGlobal {
public:
    CurlGlobal();
    ~CurlGlobal();
    CurlGlobal(const CurlGlobal&) = delete;
    CurlGlobal& operator=(const CurlGlobal&) = delete;

    static bool ready();
};

}  // namespace alarms
