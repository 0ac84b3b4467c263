#pragma once

#include "manager/testbench/link/InstrumentIo.h"
#include "manager/testbench/link/LinkJobs.h"
#include "platform/sync/WorkerThreads.h"

#include <chrono>
#include <memory>

namespace platform {
class SerialPorts;
}

namespace testbench {

// The generator's line over a serial port or a TCP socket. "ASRL<n>::INSTR" names port n of the
// serial port table. The port lives on a worker thread of its own; every exchange is a job there
// with its time limit, which the calling (GUI) thread awaits while it keeps handling its posted
// events. Writes get the opening's time limit.
class PortInstrumentIo final : public InstrumentIo {
public:
    // How much longer than a job's own limit the caller waits, for a worker the loaded machine
    // schedules late; a job still not done then counts as timed out.
    static constexpr std::chrono::milliseconds kSchedulingGrace{5000};

    explicit PortInstrumentIo(const platform::SerialPorts& ports);
    ~PortInstrumentIo() override;
    PortInstrumentIo(const PortInstrumentIo&) = delete;
    PortInstrumentIo& operator=(const PortInstrumentIo&) = delete;

    // A new opening closes the line opened before.
    IoError open(const QString& resource, std::chrono::milliseconds timeout) override;
    IoError writeLine(const QByteArray& line) override;
    IoError readLine(QByteArray& line, std::chrono::milliseconds timeout) override;
    void close() override;
    bool isOpen() const override { return jobs_ != nullptr; }

private:
    static IoError await(const std::shared_ptr<const LinkJobs::Job>& job, std::chrono::milliseconds limit);
    void stopWorker(const std::shared_ptr<LinkJobs>& jobs);

    const platform::SerialPorts& ports_;
    std::chrono::milliseconds writeLimit_{0};
    // The open line's queue; null while closed.
    std::shared_ptr<LinkJobs> jobs_;
    platform::WorkerThreads workers_;
};

}  // namespace testbench
