#include "tools/zvhost/RecordVerb.h"

#include "tools/zvhost/Acquisition.h"

#include "iozelvark/IOZelvark.h"
#include "iozelvark/protocol/HeaderImage.h"
#include "platform/sync/PumpUntil.h"
#include "shared/DevicesInfoLink.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>

namespace zvhost {

namespace {

// Bound for the instrument's answers; a working one answers far sooner.
constexpr std::chrono::milliseconds kAnswerTimeout{30000};
constexpr qint32 kMessageRecordingOnFile = 8;
constexpr qint32 kMessageRecordingStopped = 11;
constexpr qint32 kMessageSavingFailed = 14;

struct Request {
    std::string serial;
    int seconds = 0;
    QString dir;
};

std::optional<Request> requestOf(const VerbTable::Arguments& arguments)
{
    if (arguments.size() != 5 || arguments[1] != "--seconds" || arguments[3] != "--dir")
        return std::nullopt;
    try {
        Request request{arguments[0], std::stoi(arguments[2]), QString::fromLocal8Bit(arguments[4].c_str())};
        return request.seconds > 0 && !request.dir.isEmpty() ? std::optional<Request>(request) : std::nullopt;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Every trace file under the folder with its size and time of change.
using Snapshot = std::map<QString, std::pair<qint64, QDateTime>>;

Snapshot traceFilesUnder(const QString& dir)
{
    Snapshot files;
    QDirIterator it(dir, {QStringLiteral("*.trc")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        files[info.filePath()] = {info.size(), info.lastModified()};
    }
    return files;
}

void printTraceFile(const QString& path, std::ostream& out)
{
    iozelvark::protocol::HeaderImage header;
    QFile file(path);
    const auto bytes = header.bytes();
    if (file.open(QIODevice::ReadOnly))
        file.read(reinterpret_cast<char*>(bytes.data()), static_cast<qint64>(bytes.size()));
    out << "file " << path.toStdString() << "\n"
        << "channels " << header.channels() << "\n"
        << "rate " << header.rate() << "\n"
        << "samples " << header.samplesPerChannel() << "\n"
        << "lost " << header.lostSamples() << "\n"
        << "finished " << header.finishedFlag() << "\n";
}

// The messages that tell how recording on file went.
class SavingWatch {
public:
    explicit SavingWatch(iozelvark::IOZelvark& control)
    {
        connection_ = QObject::connect(&control, &iozelvark::IOZelvark::message, &control, [this](qint32 msg, qint32) {
            started_ = started_ || msg == kMessageRecordingOnFile;
            stopped_ = stopped_ || msg == kMessageRecordingStopped;
            failed_ = failed_ || msg == kMessageSavingFailed;
        });
    }
    ~SavingWatch() { QObject::disconnect(connection_); }
    SavingWatch(const SavingWatch&) = delete;
    SavingWatch& operator=(const SavingWatch&) = delete;

    bool started() const { return started_; }
    bool stopped() const { return stopped_; }
    bool failed() const { return failed_; }

private:
    QMetaObject::Connection connection_;
    bool started_ = false;
    bool stopped_ = false;
    bool failed_ = false;
};

bool record(iozelvark::IOZelvark& control, int seconds, std::ostream& err)
{
    const SavingWatch watch(control);
    control.setSavingOnFile(true);
    if (!platform::pumpUntil([&watch] { return watch.started() || watch.failed(); }, kAnswerTimeout) || watch.failed()) {
        err << "zvhost: recording on file did not start\n";
        return false;
    }
    platform::pumpUntil([&watch] { return watch.failed(); }, std::chrono::seconds(seconds));
    control.setSavingOnFile(false);
    const bool stopped = platform::pumpUntil([&watch] { return watch.stopped(); }, kAnswerTimeout);
    if (!stopped || watch.failed())
        err << "zvhost: the trace file was not finished\n";
    return stopped && !watch.failed();
}

}  // namespace

int RecordVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Request> request = requestOf(arguments);
    if (!request) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    const auto infoLink = std::make_unique<shared::DevicesInfoLink>();
    iozelvark::IOZelvark::getDevicesInfoLink(*infoLink);
    iozelvark::IOZelvark control;
    const qint32 result = control.Open(QString::fromLocal8Bit(request->serial.c_str()), 1);
    out << "open " << result << "\n";
    if (result != 0)
        return 1;
    control.setPathFile(request->dir);
    const Snapshot before = traceFilesUnder(request->dir);
    bool ok = Acquisition::start(control, err);
    if (ok) {
        ok = record(control, request->seconds, err);
        ok = Acquisition::stop(control) && ok;
    }
    for (const auto& [path, stamp] : traceFilesUnder(request->dir)) {
        const auto earlier = before.find(path);
        if (earlier == before.end() || earlier->second != stamp)
            printTraceFile(path, out);
    }
    control.Close();
    if (!platform::pumpUntil([&control] { return control.readyToClose(); }, kAnswerTimeout)) {
        err << "zvhost: the control did not close\n";
        return 1;
    }
    out << "closed\n";
    return ok ? 0 : 1;
}

}  // namespace zvhost
