#pragma once

#include "shared/DevicesInfoLink.h"
#include "shared/LogRing.h"
#include "tests/bridge/MessageSink.h"
#include "tests/support/SimFixture.h"
#include "usbbridge/bridge/Bridge.h"

#include <memory>
#include <string>
#include <vector>

namespace zvtest {

// The bridge core started as the program starts it (program 7, initDLL, notification window,
// log ring) on the simulated bus, with its pauses shortened and the bus clock sped up so that
// the 4,000 ms node time-outs pass quickly.
class BridgeFixture : public SimFixture {
protected:
    void SetUp() override;

    bridge::Bridge& bridge() { return *bridge_; }
    MessageSink& sink() { return sink_; }

    // Configures the bus; fails the test on a malformed line.
    void configureBus(const std::string& text);
    // Runs one enumeration and returns the messages it posted (log lines included).
    std::vector<MessageSink::Message> enumerate();
    shared::DevicesInfoLink currentList();
    // Every text logged since the last call, read from the ring as WEPM_LOG announced it.
    std::vector<std::string> logTexts(const std::vector<MessageSink::Message>& messages) const;
    // The frames and packets a node received, as "20,0" and "packet 0D 0A ...".
    std::vector<std::string> received(int node) const;

    static std::string serialOf(const shared::DevicesInfoLink& list, int position);
    static std::string versionOf(const shared::DevicesInfoLink& list, int position);

private:
    std::unique_ptr<bridge::Bridge> bridge_;
    MessageSink sink_;
    shared::LogRing ring_{};
};

}  // namespace zvtest
