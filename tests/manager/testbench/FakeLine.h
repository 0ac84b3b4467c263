#pragma once

#include "manager/testbench/link/InstrumentIo.h"

#include <QByteArrayList>

#include <deque>
#include <memory>

namespace benchtest {

// What the fake generator lines of one test share: every line written, the replies still to
// give, and the failure every write gives when set.
struct FakeLineScript {
    QByteArrayList written;
    std::deque<QByteArray> replies;
    testbench::IoError writeError;
    QString openedResource;
};

// A generator line that answers from a script; with no reply left "*IDN?" gets the generator's
// identity and every other query +0,"No error".
class FakeLine final : public testbench::InstrumentIo {
public:
    explicit FakeLine(std::shared_ptr<FakeLineScript> script) : script_(std::move(script)) {}

    testbench::IoError open(const QString& resource, std::chrono::milliseconds) override;
    testbench::IoError writeLine(const QByteArray& line) override;
    testbench::IoError readLine(QByteArray& line, std::chrono::milliseconds) override;
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    std::shared_ptr<FakeLineScript> script_;
    bool open_ = false;
};

}  // namespace benchtest
