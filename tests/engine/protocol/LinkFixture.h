#pragma once

#include "iozelvark/protocol/DeviceState.h"
#include "iozelvark/protocol/ErrorReporter.h"
#include "iozelvark/protocol/Link.h"
#include "iozelvark/protocol/StreamPause.h"
#include "standin/exports/SimControl.h"
#include "tests/support/SimFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace iozelvark::protocol::testing {

class RecordingReporter final : public ErrorReporter {
public:
    void infoError(int error, int type) override { posted.emplace_back(error, type); }
    std::vector<std::pair<int, int>> posted;
};

// Counts the bracket and leaves the wire alone, so a test sees only what the routine did.
class RecordingStreamPause final : public StreamPause {
public:
    int pauseStream(Link&) override
    {
        ++pauses;
        return 0;
    }
    int resumeStream(Link&) override
    {
        ++resumes;
        return 0;
    }
    int pauses = 0;
    int resumes = 0;
};

// A control's link on node 0 of the simulated bus, with every pause shortened to nothing.
class LinkFixture : public zvtest::SimFixture {
protected:
    static constexpr int kNode = 0;
    static constexpr ULONG kReadTimeoutMs = 50;

    void SetUp() override;
    void TearDown() override;

    static EngineTiming fastTiming();

    // Reopens node 0 after the simulated bus was configured anew.
    void configure(const std::string& text);
    void clearLog() const;
    // The wire log events of node 0 that start with one of the prefixes.
    std::vector<std::string> events(const std::vector<std::string>& prefixes = {"rx "}) const;
    DWORD queued() const;
    // Reads the status block from the instrument so the routines see its partition count.
    void readStatus();

    RecordingReporter reporter_;
    RecordingStreamPause pause_;
    DeviceState state_;
    std::unique_ptr<Link> link_;
    FT_HANDLE handle_ = nullptr;

private:
    void openLink();
};

}  // namespace iozelvark::protocol::testing
