/*
 * Drives the function generator through SCPI text lines sent over a line object that open() makes
 * afresh. Every command passes through write(), which refuses when no line is open, and ask() adds
 * the reading of one reply. Sequences stop at the first failed step and hand back its IoError, so
 * the caller sees the original cause. The pauses and limits come from the Timing given at
 * construction.
 */
#include "manager/testbench/GeneratorLink.h"

#include "manager/testbench/BenchPause.h"
#include "manager/testbench/TestPointTable.h"
#include "manager/testbench/link/IoErrors.h"
#include "platform/sync/PumpUntil.h"

#include <QList>

#include <array>
#include <charconv>

namespace testbench {

namespace {

const QByteArray kErrorQuery = QByteArrayLiteral("syst:error?");
// The comma belongs to the match: it ends the code, so the text after it does not matter.
const QByteArray kNoError = QByteArrayLiteral("+0,");
const QByteArray kModel = QByteArrayLiteral("33120A");

// Bytes below 0x20, such as a reply's line end, are dropped. The cast keeps bytes from 0x80 up
// where char is signed; they would compare as negative otherwise.
QString withoutControls(const QByteArray& reply)
{
    QString text;
    for (const char c : reply) {
        if (static_cast<unsigned char>(c) >= 0x20)
            text.append(QLatin1Char(c));
    }
    return text;
}

}  // namespace

GeneratorLink::GeneratorLink(LineMaker makeLine, Timing timing) : makeLine_(std::move(makeLine)), timing_(timing)
{
}

QString GeneratorLink::resourceName(int port)
{
    // Port 3 gives "ASRL3::INSTR".
    return QStringLiteral("ASRL%1::INSTR").arg(port);
}

QByteArray GeneratorLink::number(float value)
{
    std::array<char, 32> text{};
    // to_chars ignores the locale, so the decimal separator stays a point. It writes no
    // terminator, hence the length from result.ptr.
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value);
    return QByteArray(text.data(), static_cast<qsizetype>(result.ptr - text.data()));
}

IoError GeneratorLink::open(int port, bool reset)
{
    // The previous line object is destroyed here, before the new one opens, which matters when
    // both use the same port.
    line_ = makeLine_();
    IoError error = line_->open(resourceName(port), timing_.openLimit);
    if (!error.failed())
        error = drainErrors();
    if (!error.failed())
        error = checkIdentity();
    // The reset waits for the identity check, so another instrument is not reset. It also precedes
    // the base settings, which it would undo.
    if (!error.failed() && reset)
        error = writeAll({"*RST", "FREQuency 0.1"});
    if (!error.failed()) {
        // The unit is set ahead of the amplitude, so that 0.5 is taken as volts peak to peak.
        error = writeAll({"Output:Load INFinity", "FUNCtion SINusoid", "VOLTage:UNIT VPP", "VOLTage:OFFSet 0.0",
            "VOLTage 0.5"});
    }
    return error;
}

IoError GeneratorLink::drainErrors()
{
    // A query takes one entry off the queue. With 24 old entries the 25th read still meets "+0,";
    // with 25 the limit is reached first.
    for (int read = 0; read < kMostDrainReads; ++read) {
        QByteArray reply;
        if (const IoError error = ask(kErrorQuery, reply); error.failed())
            return error;
        platform::pumpOnce();
        if (reply.startsWith(kNoError))
            return {};
    }
    return {kDialogueError, QStringLiteral("Error queue not empty after %1 reads").arg(kMostDrainReads)};
}

IoError GeneratorLink::checkIdentity()
{
    QByteArray reply;
    if (const IoError error = ask(QByteArrayLiteral("*IDN?"), reply); error.failed())
        return error;
    // The model is the second comma-separated field; a reply without a comma has one field and is
    // refused.
    const QList<QByteArray> fields = reply.split(',');
    if (fields.size() > 1 && fields[1].trimmed() == kModel)
        return {};
    return {kDialogueError, QStringLiteral("Not an Agilent 33120A: ") + withoutControls(reply)};
}

IoError GeneratorLink::program(const TestPoint& point, bool frequencyGoesDown)
{
    const QByteArray amplitude = QByteArrayLiteral("VOLTage ") + number(point.amplitude);
    const QByteArray offset = QByteArrayLiteral("VOLTage:OFFSet ") + number(point.offset);
    // Going down sends amplitude, offset, frequency; otherwise offset goes first. A successful
    // call spends three command pauses, the last one after the frequency.
    IoError error = write(frequencyGoesDown ? amplitude : offset);
    if (!error.failed())
        error = pausedWrite(frequencyGoesDown ? offset : amplitude);
    if (!error.failed())
        error = pausedWrite(QByteArrayLiteral("FREQuency ") + number(point.frequency));
    if (!error.failed())
        benchPause(timing_.commandPause);
    return error;
}

IoError GeneratorLink::readError(QByteArray& reply)
{
    return ask(kErrorQuery, reply);
}

void GeneratorLink::close()
{
    // The closed line object stays, and write() then answers with the invalid session error until
    // the next open().
    if (line_)
        line_->close();
}

IoError GeneratorLink::ask(const QByteArray& command, QByteArray& reply)
{
    // A failed write returns at once instead of waiting out the read limit, and a successful one
    // proves that line_ is set.
    if (const IoError error = write(command); error.failed())
        return error;
    return line_->readLine(reply, timing_.readLimit);
}

IoError GeneratorLink::write(const QByteArray& line)
{
    if (!line_ || !line_->isOpen())
        return ioerrors::invalidSession();
    return line_->writeLine(line);
}

IoError GeneratorLink::writeAll(std::initializer_list<const char*> lines)
{
    for (const char* line : lines) {
        if (const IoError error = write(QByteArray(line)); error.failed())
            return error;
    }
    return {};
}

IoError GeneratorLink::pausedWrite(const QByteArray& line)
{
    benchPause(timing_.commandPause);
    return write(line);
}

}  // namespace testbench
