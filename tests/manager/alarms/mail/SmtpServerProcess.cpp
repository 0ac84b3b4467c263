/*
 * Runs a Python SMTP server as a child process and reads back what it stored. Both sides talk
 * through files in one folder: the server writes its port to a file, which start() waits for, and
 * leaves a JSON record and a raw .eml file per mail. start() must succeed before mails can be
 * expected.
 */
#include "tests/manager/alarms/mail/SmtpServerProcess.h"

#include "platform/sync/PumpUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace mailtest {

namespace {

constexpr std::chrono::seconds kStartLimit{60};
constexpr std::chrono::seconds kMailLimit{60};

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString SmtpServerProcess::python()
{
    // The system's interpreter carries the Debian package; a user's own may not.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}

bool SmtpServerProcess::available()
{
    // The import itself is the test: a missing module gives a non-zero exit code, and a missing
    // interpreter makes the wait fail.
    QProcess probe;
    probe.start(python(), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
}

SmtpServerProcess::SmtpServerProcess(const QString& mode) : mode_(mode) {}

SmtpServerProcess::~SmtpServerProcess()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    // The server is first asked to end and gets ten seconds before it is killed. The last wait
    // collects the killed process before process_ is destroyed.
    process_.closeWriteChannel();
    process_.terminate();
    if (!process_.waitForFinished(10000))
        process_.kill();
    process_.waitForFinished(10000);
}

bool SmtpServerProcess::start()
{
    const QString portFile = folder_.filePath(QStringLiteral("port"));
    // The server's error output appears in the test's own, where a Python traceback can explain a
    // failed start.
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(python(), {QStringLiteral(ZV_SMTP_SERVER_SCRIPT), QStringLiteral("--mode"), mode_,
                                 QStringLiteral("--port-file"), portFile, QStringLiteral("--store"), folder_.path()});
    // An early exit of the process also ends the wait, so a broken script doesn't use up the whole
    // limit. The port file is then missing, its bytes are empty, the port becomes 0 and start()
    // returns false.
    const bool listening = platform::pumpUntil(
        [&] { return QFileInfo::exists(portFile) || process_.state() == QProcess::NotRunning; }, kStartLimit);
    port_ = listening ? fileBytes(portFile).toInt() : 0;
    return port_ > 0;
}

QList<SmtpServerProcess::StoredMail> SmtpServerProcess::mails() const
{
    QList<StoredMail> mails;
    const QDir folder(folder_.path());
    // Sorted by name, so the order of the result follows the server's file names.
    for (const QString& name : folder.entryList({QStringLiteral("mail-*.json")}, QDir::Files, QDir::Name)) {
        const QJsonObject record = QJsonDocument::fromJson(fileBytes(folder.filePath(name))).object();
        StoredMail mail;
        mail.from = record.value(QStringLiteral("from")).toString();
        for (const QJsonValue& to : record.value(QStringLiteral("to")).toArray())
            mail.to.append(to.toString());
        mail.tls = record.value(QStringLiteral("tls")).toBool();
        // The raw mail lies beside its record under the same base name, with .eml in place of
        // .json.
        mail.data = fileBytes(folder.filePath(QString(name).replace(QStringLiteral(".json"), QStringLiteral(".eml"))));
        mails.append(mail);
    }
    return mails;
}

bool SmtpServerProcess::waitForMails(qsizetype count) const
{
    // Reads the folder anew on each try and is content with more mails than asked for, so a test
    // that needs an exact number must check it afterwards.
    return platform::pumpUntil([&] { return mails().size() >= count; }, kMailLimit);
}

}  // namespace mailtest
