#pragma once

#include <QByteArray>
#include <QString>

#include <utility>

namespace shell {

// The all-alarms file as an alarm e-mail takes it: what a mail sends is read at once, and only
// that leaves the file after the send, since the instruments go on appending meanwhile. Both
// hold the process-wide lock of the file's writers, so they see whole lines.
class AllAlarmsFile {
public:
    explicit AllAlarmsFile(QString path) : path_(std::move(path)) {}

    // The file's bytes now; empty when it cannot be read.
    QByteArray read() const;
    // Takes sent off the front of the file, in place, so that writers holding it open go on
    // appending to it. A file that no longer begins with sent was emptied meanwhile: it is kept.
    void dropSent(const QByteArray& sent) const;

private:
    QString path_;
};

}  // namespace shell
