#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <QByteArray>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

namespace testbench {

struct TestPoint;

// The function generator's SCPI dialogue: opening it into the bench's base state, programming
// a test point, reading its error queue. A new line replaces the old at each opening.
class GeneratorLink {
public:
    using LineMaker = std::function<std::unique_ptr<InstrumentIo>()>;

    struct Timing {
        std::chrono::milliseconds openLimit;
        std::chrono::milliseconds readLimit;
        std::chrono::milliseconds commandPause;
    };

    // Errors of the dialogue itself, which the line does not number.
    static constexpr std::int32_t kDialogueError = -1;
    static constexpr int kMostDrainReads = 25;

    GeneratorLink(LineMaker makeLine, Timing timing);

    static QString resourceName(int port);
    // Shortest plain decimal of the value: 0.1, 8, 10.
    static QByteArray number(float value);

    // The reset to the generator's defaults (and to 0.1 Hz) comes only with reset.
    IoError open(int port, bool reset);
    // Programs the point's amplitude and offset in the order that keeps the output inside the
    // generator's limits, then its frequency.
    IoError program(const TestPoint& point, bool frequencyGoesDown);
    // The next entry of the generator's error queue, as it answered; nothing when closed.
    IoError readError(QByteArray& reply);
    void close();

private:
    IoError ask(const QByteArray& command, QByteArray& reply);
    IoError drainErrors();
    IoError checkIdentity();
    IoError write(const QByteArray& line);
    IoError writeAll(std::initializer_list<const char*> lines);
    IoError pausedWrite(const QByteArray& line);

    LineMaker makeLine_;
    Timing timing_;
    std::unique_ptr<InstrumentIo> line_;
};

}  // namespace testbench
