#pragma once

#include "manager/shell/startup/TerminationSignals.h"

#include <QTimer>

#include <functional>

namespace manager {

class ProgramWiring;

// The program's end on a signal from outside (log-out, shutdown, a closed terminal, Ctrl+C): the
// end the operator's Exit takes, recordings and downloads ended and their files finished, the
// settings and places stored, with nobody there to answer. From the signal on no box waits and
// the log goes to standard error as well, where a desktop's journal keeps what the end said (a
// file it could not finish) after the log window has gone; a box that already stands is closed
// as its close box would; a start-up or an opening in progress is let finish; then the main
// window closes.
class SignalledEnd {
public:
    // startingUp: start-up has not handed over to the message loop, or the program is busy opening.
    SignalledEnd(ProgramWiring& wiring, std::function<bool()> startingUp);

private:
    void begin(int signal);
    void closeWhenFree();

    ProgramWiring& wiring_;
    std::function<bool()> startingUp_;
    QTimer poll_;
    // Last: the handlers go in once everything they reach stands, and come out first.
    shell::TerminationSignals signals_;
};

}  // namespace manager
