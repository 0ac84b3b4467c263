/*
 * Starts a bridge on the simulated bus for each test and turns what it posts and logs into plain
 * values to compare. Messages collect in the sink until they are taken, and a log message only
 * tells where its text lies in the shared ring, so logTexts() needs both. Tests therefore take the
 * messages and read their texts before further logging can overwrite them.
 */
#include "tests/bridge/BridgeFixture.h"

#include "shared/BridgeMessages.h"

#include <algorithm>

namespace zvtest {

namespace {

// Fields not set here keep the defaults of BridgeTiming.
bridge::BridgeTiming shortTiming()
{
    bridge::BridgeTiming timing;
    timing.stopSettle = std::chrono::milliseconds(0);
    timing.drainPass = std::chrono::milliseconds(1);
    timing.drainPassLimit = 20;
    timing.openSettle = std::chrono::milliseconds(0);
    timing.closeSettle = std::chrono::milliseconds(0);
    timing.releaseWait = std::chrono::milliseconds(0);
    return timing;
}

std::string trimmedText(const char* data, std::size_t size)
{
    std::string text(data, size);
    // The length 2 is needed: without it the string would end at the zero byte and only spaces
    // would be trimmed.
    const auto last = text.find_last_not_of(std::string(" \0", 2));
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

}  // namespace

void BridgeFixture::SetUp()
{
    SimFixture::SetUp();
    // At 1000 times the speed a node time-out of 4,000 ms passes in 4 ms.
    ASSERT_TRUE(sim().setTimeScale(1000));
    bridge_ = std::make_unique<bridge::Bridge>();
    bridge_->setTiming(shortTiming());
    bridge_->setProgram(7, 0, 0);
    ASSERT_EQ(bridge_->initDLL(), 0);
    bridge_->setHandleZV(sink_.handle());
    bridge_->setHandleLog(&ring_);
    // Drops the messages of the start, so that a test sees only its own.
    sink_.take();
}

void BridgeFixture::configureBus(const std::string& text)
{
    // The speed is added to each configuration to keep the one chosen in SetUp(). A failure here
    // leaves only this function, and the caller runs on.
    ASSERT_EQ(sim().configure(text + "\ntime_scale = 1000\n"), 0) << text;
}

std::vector<MessageSink::Message> BridgeFixture::enumerate()
{
    EXPECT_EQ(bridge_->getListDevices(), 0);
    return sink_.take();
}

shared::DevicesInfoLink BridgeFixture::currentList()
{
    shared::DevicesInfoLink list{};
    bridge_->getDevicesInfoLink(&list);
    return list;
}

std::vector<std::string> BridgeFixture::logTexts(const std::vector<MessageSink::Message>& messages) const
{
    std::vector<std::string> texts;
    for (const MessageSink::Message& posted : messages) {
        if (posted.message != shared::WEPM_LOG)
            continue;
        std::string text;
        for (std::int64_t i = 0; i < posted.lParam; ++i)
            text += ring_.bytes[static_cast<std::size_t>(posted.wParam + i) % shared::LogRing::kSize];
        texts.push_back(text);
    }
    return texts;
}

std::vector<std::string> BridgeFixture::received(int node) const
{
    std::vector<std::string> events;
    for (const std::string& event : sim().wireEvents(node)) {
        // Strips the 9 characters of "rx frame " or the 10 of "rx packet "; other events are left
        // out and the order is kept.
        if (event.starts_with("rx frame "))
            events.push_back(event.substr(9));
        else if (event.starts_with("rx packet "))
            events.push_back("packet " + event.substr(10));
    }
    return events;
}

std::string BridgeFixture::serialOf(const shared::DevicesInfoLink& list, int position)
{
    const auto& field = list.serial[static_cast<std::size_t>(position)];
    return trimmedText(field.data(), field.size());
}

std::string BridgeFixture::versionOf(const shared::DevicesInfoLink& list, int position)
{
    const auto& field = list.version[static_cast<std::size_t>(position)];
    return trimmedText(field.data(), field.size());
}

}  // namespace zvtest
