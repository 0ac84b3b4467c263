#pragma once

namespace standin {

class Instrument;

// The instrument's state records: 20,2 answers the StatusBlock (every time it is sent),
// 31,1 the table of 32 channel descriptors.
class StatusCommands {
public:
    static void install(Instrument& instrument);
    // 20,2; the other arguments of 20 belong to the stream.
    static bool status(Instrument& instrument, int argument);

private:
    static bool channelTable(Instrument& instrument, int argument);
};

}  // namespace standin
