#pragma once

#include <QStringList>

#include <cstdint>

namespace shell {
struct DisplaySettings;
}

namespace alarms {

// The colour items of the options: their list texts and the display settings behind each.
// Item 0 chooses nothing; 1-13 are the traces with their name labels by channel kind, 14 the
// background, 15-17 the info, error and alert banners, 18 the time labels and 19-31 the
// amplitude-scale labels by channel kind.
class ColourItems {
public:
    static constexpr int kCount = 32;
    static constexpr int kKinds = 13;
    static constexpr int kFirstTrace = 1;
    static constexpr int kBackground = 14;
    static constexpr int kInfo = 15;
    static constexpr int kError = 16;
    static constexpr int kAlert = 17;
    static constexpr int kTimeMarker = 18;
    static constexpr int kFirstScale = 19;

    static QStringList texts();
    static bool isTrace(int item) { return item >= kFirstTrace && item < kFirstTrace + kKinds; }
    static bool isScale(int item) { return item >= kFirstScale && item < kFirstScale + kKinds; }
    // The stored colour of an item 1-31; a trace item reads the trace colour.
    static std::int32_t stored(const shell::DisplaySettings& display, int item);
    // A trace item stores its colour as both trace and trace-label colour of its kind.
    static void store(shell::DisplaySettings& display, int item, std::int32_t colour);
};

}  // namespace alarms
