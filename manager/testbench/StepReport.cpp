/*
 * Words a step's begin, end and refusal and hands the lines to two writers, the bench's log and
 * the program's. begin() marks a step as running and the first end() after it clears the mark, so
 * the result and the reason are told once even if end() is called again.
 */
#include "manager/testbench/StepReport.h"

#include <QStringList>

#include <utility>

namespace testbench {

namespace {

const QString kProgramPrefix = QStringLiteral("Test bench: ");
constexpr int kDashes = 40;
constexpr int kVppDigits = 3;

}  // namespace

StepReport::StepReport(Writer benchLog, Writer programLog)
    : benchLog_(std::move(benchLog)), programLog_(std::move(programLog))
{
}

void StepReport::begin(const QString& frequency, const QString& amplitude, int timeoutSeconds)
{
    running_ = true;
    benchLog_(QString(kDashes, u'-'));
    benchLog_(QStringLiteral("Begin test:%1 Hz, with timeout:%2s.").arg(frequency).arg(timeoutSeconds));
    programLog_(kProgramPrefix
        + QStringLiteral("Begin test:%1 Hz, %2 Vpp, with timeout:%3s.").arg(frequency, amplitude).arg(timeoutSeconds));
}

void StepReport::end(const QString& frequency, bool endLine, const Outcome& outcome)
{
    const QString ended = QStringLiteral("End test:%1 Hz.").arg(frequency);
    if (endLine)
        benchLog_(ended);
    if (!std::exchange(running_, false))
        return;
    // The program's log gets one line for the whole end, while the bench's log gets the result on
    // a row of its own.
    QString told = ended;
    if (outcome.measured) {
        const QString result = resultText(outcome.means, outcome.vpps);
        benchLog_(result);
        told += u' ' + result;
    }
    programLog_(kProgramPrefix + told + u' ' + outcome.why);
}

void StepReport::refuse(const QString& why)
{
    benchLog_(why);
    programLog_(kProgramPrefix + why);
}

QString StepReport::resultText(int means, const std::vector<float>& vpps)
{
    if (means <= 0)
        return QStringLiteral("Result: no mean.");
    QStringList values;
    // Three significant digits: 0.01234 reads 0.0123 and 1234.5 reads 1.23e+03.
    for (const float vpp : vpps)
        values.append(QString::number(vpp, 'g', kVppDigits));
    const QString counted = means == 1 ? QStringLiteral("1 mean") : QStringLiteral("%1 means").arg(means);
    // Two means with Vpps 0.5 and 1.25 give "Result: 2 means, Vpp 0.5 1.25."
    return QStringLiteral("Result: %1, Vpp %2.").arg(counted, values.join(u' '));
}

}  // namespace testbench
