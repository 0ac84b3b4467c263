#pragma once

#include <QString>

#include <functional>
#include <vector>

namespace testbench {

// What the operator reads of a step: its begin and end in the bench's log, worded as the bench
// words them, and in the program's log with the amplitude, the result and why the step ended.
class StepReport {
public:
    using Writer = std::function<void(const QString&)>;

    struct Outcome {
        // The step's means were counted: its result is told.
        bool measured = false;
        int means = 0;
        // Of each channel, as stored for the plot.
        std::vector<float> vpps;
        QString why;
    };

    StepReport(Writer benchLog, Writer programLog);

    void begin(const QString& frequency, const QString& amplitude, int timeoutSeconds);
    // The bench's "End test:" line only when endLine; the rest only for a step that began.
    void end(const QString& frequency, bool endLine, const Outcome& outcome);
    // Why a step cannot run, in both logs.
    void refuse(const QString& why);

    static QString resultText(int means, const std::vector<float>& vpps);

private:
    Writer benchLog_;
    Writer programLog_;
    bool running_ = false;
};

}  // namespace testbench
