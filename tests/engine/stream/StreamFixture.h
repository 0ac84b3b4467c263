#pragma once

#include "tests/engine/link/ControlOnSimFixture.h"
#include "tests/engine/stream/PageHost.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace zvtest {

inline constexpr qint32 kTraceReady = 3;

// One instrument on the bus, opened, at a time scale where a stream runs a hundred times
// faster than real time.
class StreamFixture : public ControlOnSimFixture {
protected:
    static constexpr const char* kOne192 = "nodes = 1\nnode.0.model = 192\nnode.0.serial = QMA/0001\n";
    static constexpr double kStreamScale = 100;

    void openInstrument(const std::string& config = kOne192)
    {
        configure(config);
        ASSERT_TRUE(sim().setTimeScale(kStreamScale));
        ASSERT_EQ(control().Open("QMA/0001", 1), 0);
        ASSERT_TRUE(pumpFor([this] { return !fired(kInfoError).empty(); }));
        sim().clearWireLog(0);
        clearFired();
    }

    // Starts acquisition and waits for its outcome; true when it runs.
    bool startAcquiring()
    {
        control().setAcquiring(true);
        pumpFor([this] { return hasMessage(5) || hasMessage(3) || hasMessage(7) || contains(kStatusChange, {2, 0}); });
        return control().acquiring();
    }

    void recordWriter(int channels) { writer_ = std::make_unique<WriterRecorder>(control(), channels); }

    bool hasMessage(qint32 msg) const { return contains(kMessage, {msg, 0}) || contains(kMessage, {msg, 31}); }
    bool hasStatus(qint32 code) const
    {
        const auto events = fired(kStatusChange);
        return std::any_of(events.begin(), events.end(), [code](const QVariantList& a) { return a[0].toInt() == code; });
    }
    bool hasLogLine(const QString& start) const
    {
        const auto lines = fired(kLog);
        return std::any_of(lines.begin(), lines.end(), [&](const QVariantList& a) { return a[0].toString().startsWith(start); });
    }
    // The log lines that begin so, one a line: what a failed expectation shows.
    std::string logLines(const QString& start) const
    {
        std::string found;
        for (const QVariantList& line : fired(kLog)) {
            if (line[0].toString().startsWith(start))
                found += line[0].toString().toStdString() + "\n";
        }
        return found;
    }
    bool contains(qint32 dispid, const QVariantList& args) const
    {
        const auto events = fired(dispid);
        return std::find(events.begin(), events.end(), args) != events.end();
    }
    int count(const std::vector<std::string>& events, const std::string& wanted) const
    {
        return static_cast<int>(std::count(events.begin(), events.end(), wanted));
    }
    // True when the wanted events appear in this order, other events between them.
    static bool inOrder(const std::vector<std::string>& events, const std::vector<std::string>& wanted)
    {
        auto at = events.begin();
        for (const std::string& w : wanted) {
            at = std::find(at, events.end(), w);
            if (at == events.end())
                return false;
            ++at;
        }
        return true;
    }

    // How many times the command went out inside one hold of the stream: the stream commands
    // nearest before it a single 20,3 (not nested in another), the nearest after it 20,4. The
    // reader's own holds, for the instrument's count, may come between.
    static int heldOnce(const std::vector<std::string>& events, const std::string& command)
    {
        const auto stream = [](const std::string& event) { return event.rfind("20,", 0) == 0; };
        int held = 0;
        for (auto at = std::find(events.begin(), events.end(), command); at != events.end();
             at = std::find(at + 1, events.end(), command)) {
            const auto before = std::find_if(std::make_reverse_iterator(at), events.rend(), stream);
            const auto after = std::find_if(at + 1, events.end(), stream);
            if (before == events.rend() || *before != "20,3" || after == events.end() || *after != "20,4")
                continue;
            const auto outer = std::find_if(before + 1, events.rend(), stream);
            held += outer == events.rend() || *outer != "20,3" ? 1 : 0;
        }
        return held;
    }

    std::unique_ptr<WriterRecorder> writer_;
};

}  // namespace zvtest
