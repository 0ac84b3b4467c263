/*
 * Copies one recording partition from an instrument into a trace file and reports on it. The
 * command line becomes a Request, OpenedControl opens the instrument, and download() starts the
 * transfer while a DownloadWatch turns the control's signals into an end and a result. The watch
 * has to be connected before the start and gone before the control is. Success needs both a good
 * download and a clean close.
 */
#include "tools/zvhost/DownloadVerb.h"

#include "tools/zvhost/OpenedControl.h"

#include "platform/sync/PumpUntil.h"

#include <QFileInfo>
#include <QObject>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>

namespace zvhost {

namespace {

// A partition of the largest memory downloads far sooner.
constexpr std::chrono::milliseconds kDownloadTimeout{3600000};
// Compared with the status of statusChange, while the two values below belong to importFileStatus;
// the numbers of the two signals must not be mixed.
constexpr qint32 kDownloadEnded = 2;
constexpr qint32 kDownloadDone = 7;
constexpr qint32 kDownloadReported = 1;

struct Request {
    std::string serial;
    QString dir;
    int partition = 1;
};

std::optional<Request> requestOf(const VerbTable::Arguments& arguments)
{
    // Three arguments are SERIAL --dir D and five add --partition P, so the options are accepted
    // in this order only.
    if ((arguments.size() != 3 && arguments.size() != 5) || arguments[1] != "--dir")
        return std::nullopt;
    // The partition is left out here and keeps its default of 1.
    Request request{arguments[0], QString::fromLocal8Bit(arguments[2].c_str())};
    if (arguments.size() == 5) {
        if (arguments[3] != "--partition")
            return std::nullopt;
        try {
            request.partition = std::stoi(arguments[4]);
        } catch (const std::exception&) {
            // std::stoi throws both for text that is no number and for one too large for an int.
            return std::nullopt;
        }
    }
    if (request.dir.isEmpty())
        return std::nullopt;
    // The control appends the site folder to its root as it stands.
    if (!request.dir.endsWith('/'))
        request.dir += '/';
    return request;
}

// What the control reports of its download.
class DownloadWatch {
public:
    DownloadWatch(iozelvark::IOZelvark& control, std::ostream& out)
    {
        connections_[0] = QObject::connect(&control, &iozelvark::IOZelvark::importFileStatus, [this, &out](qint32 status, qint32 data) {
            out << "import-status " << status << " " << data << "\n";
            done_ = done_ || status == kDownloadDone;
            reported_ = reported_ || status == kDownloadReported;
        });
        connections_[1] = QObject::connect(&control, &iozelvark::IOZelvark::infoError, [this, &out](qint32 error, qint32 type) {
            out << "info-error " << error << " " << type << "\n";
            // A later error replaces an earlier one, so the last code decides succeeded().
            code_ = error;
        });
        connections_[2] = QObject::connect(&control, &iozelvark::IOZelvark::statusChange, [this](qint32 status, qint32) {
            ended_ = ended_ || (reported_ && status == kDownloadEnded);
        });
    }
    ~DownloadWatch()
    {
        // The slots hold this object and the control lives on to be closed, so a later signal
        // would otherwise reach a destroyed watch.
        for (const QMetaObject::Connection& connection : connections_)
            QObject::disconnect(connection);
    }
    DownloadWatch(const DownloadWatch&) = delete;
    DownloadWatch& operator=(const DownloadWatch&) = delete;

    bool ended() const { return ended_; }
    bool succeeded() const { return done_ && code_ == 0; }

private:
    QMetaObject::Connection connections_[3];
    // The end of a download is the statusChange that follows its result; Open posts one too.
    bool reported_ = false;
    bool ended_ = false;
    bool done_ = false;
    // Starts at a value other than 0, so a download that never reports a code does not count as a
    // success.
    qint32 code_ = -1;
};

bool download(iozelvark::IOZelvark& control, const Request& request, std::ostream& out, std::ostream& err)
{
    control.setPathFile(request.dir);
    const DownloadWatch watch(control, out);
    control.startDownload(static_cast<qint16>(request.partition));
    if (!platform::pumpUntil([&watch] { return watch.ended(); }, kDownloadTimeout)) {
        err << "zvhost: the download did not end\n";
        return false;
    }
    // The name is read after the end of the download; the file is listed even when the result is a
    // failure, provided it exists.
    const QString path = control.state().fileNames.tracePath();
    if (!path.isEmpty() && QFileInfo::exists(path))
        out << "file " << path.toLocal8Bit().toStdString() << "\n"
            << "bytes " << QFileInfo(path).size() << "\n";
    return watch.succeeded();
}

}  // namespace

int DownloadVerb::run(const VerbTable::Arguments& arguments, std::ostream& out, std::ostream& err)
{
    const std::optional<Request> request = requestOf(arguments);
    if (!request) {
        err << "usage: zvhost " << kSynopsis << "\n";
        return VerbTable::kUsageError;
    }
    OpenedControl opened(request->serial, out);
    if (!opened.opened())
        return 1;
    const bool ok = download(opened.control(), *request, out, err);
    // close() stands first in the condition so that it also runs after a failed download.
    return opened.close(err) && ok ? 0 : 1;
}

}  // namespace zvhost
