#include "manager/testbench/link/PortInstrumentIo.h"

#include "manager/testbench/link/IoErrors.h"
#include "manager/testbench/link/LinkEndpoint.h"
#include "manager/testbench/link/LinkTarget.h"
#include "platform/sync/PumpUntil.h"

namespace testbench {

namespace {

// The worker's life: the port is made, used and destroyed on this thread only.
void serveLink(LinkJobs& jobs)
{
    LinkEndpoint endpoint;
    while (const auto job = jobs.next())
        LinkJobs::complete(*job, job->work(endpoint));
}

}  // namespace

PortInstrumentIo::PortInstrumentIo(const platform::SerialPorts& ports) : ports_(ports) {}

PortInstrumentIo::~PortInstrumentIo()
{
    close();
}

IoError PortInstrumentIo::open(const QString& resource, std::chrono::milliseconds timeout)
{
    close();
    const LinkTarget target = LinkTarget::resolve(resource, ports_);
    if (target.error.failed())
        return target.error;
    auto jobs = std::make_shared<LinkJobs>();
    const auto opening = jobs->post([target, timeout](LinkEndpoint& endpoint) { return endpoint.open(target, timeout); });
    if (!workers_.start([jobs] { serveLink(*jobs); }))
        return ioerrors::system();
    const IoError result = await(opening, timeout);
    if (result.failed()) {
        stopWorker(jobs);
        return result;
    }
    jobs_ = std::move(jobs);
    writeLimit_ = timeout;
    return {};
}

IoError PortInstrumentIo::writeLine(const QByteArray& line)
{
    if (!jobs_)
        return ioerrors::invalidSession();
    const auto limit = writeLimit_;
    return await(jobs_->post([line, limit](LinkEndpoint& endpoint) { return endpoint.writeLine(line, limit); }), limit);
}

// The reply lives with the job, which may outlast a caller that stopped waiting.
IoError PortInstrumentIo::readLine(QByteArray& line, std::chrono::milliseconds timeout)
{
    line.clear();
    if (!jobs_)
        return ioerrors::invalidSession();
    auto reply = std::make_shared<QByteArray>();
    const IoError result = await(
        jobs_->post([reply, timeout](LinkEndpoint& endpoint) { return endpoint.readLine(*reply, timeout); }), timeout);
    if (!result.failed())
        line = *reply;
    return result;
}

// A failing close is not reported: the line counts as closed whatever the port said.
void PortInstrumentIo::close()
{
    if (!jobs_)
        return;
    const auto jobs = std::move(jobs_);
    await(jobs->post([](LinkEndpoint& endpoint) {
        endpoint.close();
        return IoError{};
    }),
        writeLimit_);
    stopWorker(jobs);
}

IoError PortInstrumentIo::await(const std::shared_ptr<const LinkJobs::Job>& job, std::chrono::milliseconds limit)
{
    const bool done = platform::pumpUntil(
        [&job] { return job->done.load(std::memory_order_acquire); }, limit + kSchedulingGrace);
    return done ? job->result : ioerrors::timeout();
}

// The worker ends once the jobs before have run, each within its own limit.
void PortInstrumentIo::stopWorker(const std::shared_ptr<LinkJobs>& jobs)
{
    jobs->finish();
    workers_.joinAll();
}

}  // namespace testbench
