#pragma once

#include <QByteArray>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <thread>

namespace mailtest {

// A loopback SMTP peer on a thread of its own, for what a real server does not do: a refusing
// greeting, silence after the accept, a dropped connection, or a plain answer to everything that
// keeps each command line and the data.
class ScriptedSmtpPeer {
public:
    enum class Script { Answer, Greeting421, Silent, Drop };

    explicit ScriptedSmtpPeer(Script script);
    ~ScriptedSmtpPeer();
    ScriptedSmtpPeer(const ScriptedSmtpPeer&) = delete;
    ScriptedSmtpPeer& operator=(const ScriptedSmtpPeer&) = delete;

    int port() const { return port_; }
    // The command lines received outside DATA, without CR LF.
    QStringList commands() const;
    // What came between DATA and the final ".", dot-stuffing undone.
    QByteArray data() const;
    int connections() const { return connections_; }

private:
    void serve();
    void converse(int connection);
    bool readLine(int connection, QByteArray& pending, QByteArray& line);
    void answer(int connection, const char* reply);
    void keepCommand(const QByteArray& line);
    void readData(int connection, QByteArray& pending);

    const Script script_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    std::atomic<int> connections_{0};
    mutable std::mutex mutex_;
    QStringList commands_;
    QByteArray data_;
    std::thread thread_;
};

}  // namespace mailtest
