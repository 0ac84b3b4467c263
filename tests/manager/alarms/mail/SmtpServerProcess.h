#pragma once

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

namespace mailtest {

// The loopback SMTP server of tests/tools/smtp_server.py in one of its modes ("plain",
// "starttls", "refuse-rcpt"), run for the life of the object.
class SmtpServerProcess {
public:
    struct StoredMail {
        QString from;
        QStringList to;
        bool tls = false;
        QByteArray data;
    };

    // False on a machine without python3-aiosmtpd: the tests that need it skip.
    static bool available();

    explicit SmtpServerProcess(const QString& mode);
    ~SmtpServerProcess();
    SmtpServerProcess(const SmtpServerProcess&) = delete;
    SmtpServerProcess& operator=(const SmtpServerProcess&) = delete;

    // Waits for the server to listen; false when it did not.
    bool start();
    int port() const { return port_; }
    QString server() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // The per-run certificate of the starttls mode.
    QString certificateFile() const { return folder_.filePath(QStringLiteral("cert.pem")); }
    QList<StoredMail> mails() const;
    // Waits, pumping, until at least count mails are stored.
    bool waitForMails(qsizetype count) const;

private:
    static QString python();

    const QString mode_;
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

}  // namespace mailtest
