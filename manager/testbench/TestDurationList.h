#pragma once

#include <QString>
#include <QStringList>

namespace testbench {

// The nine step durations of the duration list.
class TestDurationList {
public:
    static constexpr int kDurations = 9;

    static QStringList captions();
    // Seconds of entry index; 0 outside the list.
    static int seconds(int index);
};

}  // namespace testbench
