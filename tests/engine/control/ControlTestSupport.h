#pragma once

#include "iozelvark/IOZelvark.h"

#include <QObject>
#include <QVariantList>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace zvtest {

// Long enough never to end a correct wait; it only turns a hang into a failure.
inline constexpr std::chrono::seconds kGenerous{60};

// Pumps the GUI thread until the condition holds; false only when something hangs.
bool pumpFor(const std::function<bool()>& condition);

// Every event a control fires, as a late-bound host receives it.
class EventRecorder : public QObject {
public:
    struct Fired {
        qint32 dispid;
        QVariantList args;
        friend bool operator==(const Fired&, const Fired&) = default;
    };

    explicit EventRecorder(iozelvark::IOZelvark& control);

    const std::vector<Fired>& fired() const { return fired_; }
    std::vector<Fired> firedWith(qint32 dispid) const;

private:
    std::vector<Fired> fired_;
};

// What a whole test may take before the watchdog calls it hung. A test makes many generous
// waits in a row, and a loaded machine or a sanitizer stretches them all, so this is not one
// wait's limit: under CTest the test's own time limit judges first, and the watchdog ends a
// hang only where nothing else would (a suite run by hand).
inline constexpr std::chrono::minutes kHangLimit{5};

// Aborts the test process when the guarded scope outlives its limit, so a deadlock fails
// the test instead of hanging it.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit = kHangLimit);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable released_;
    bool done_ = false;
    std::thread thread_;
};

// A fresh control on the running test application.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    iozelvark::IOZelvark& control() { return *control_; }
    void destroyControl() { control_.reset(); }

    std::unique_ptr<iozelvark::IOZelvark> control_;
};

}  // namespace zvtest
