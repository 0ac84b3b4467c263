/*
 * Plays the generator's side of the line from a shared script: writes are recorded there and
 * replies taken from its front. A write that fails by script is not recorded.
 */
#include "tests/manager/testbench/FakeLine.h"

namespace benchtest {

testbench::IoError FakeLine::open(const QString& resource, std::chrono::milliseconds)
{
    script_->openedResource = resource;
    open_ = true;
    return {};
}

testbench::IoError FakeLine::writeLine(const QByteArray& line)
{
    if (script_->writeError.failed())
        return script_->writeError;
    script_->written.append(line);
    return {};
}

testbench::IoError FakeLine::readLine(QByteArray& line, std::chrono::milliseconds)
{
    if (script_->replies.empty()) {
        // The default answer depends on the last line written; the empty check comes first because
        // last() needs an element.
        const bool identity = !script_->written.isEmpty() && script_->written.last() == "*IDN?";
        line = identity ? QByteArrayLiteral("Agilent Technologies,33120A,0,8.0-5.0-1.0\r\n")
                        : QByteArrayLiteral("+0,\"No error\"\r\n");
        return {};
    }
    line = script_->replies.front();
    script_->replies.pop_front();
    return {};
}

}  // namespace benchtest
