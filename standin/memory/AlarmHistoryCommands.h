#pragma once

namespace standin {

class Instrument;

// The instrument's alarm memory: 38,2 answers the 4,096-byte alarm buffer of the network,
// 38,3 the linked module's counters (0xAA55, then zeros: 2 x modules + 6 bytes), and 12,nn the
// alarm sector as "SC", a sector count and 6-byte entries (a key with its 16-bit halves
// swapped, then the mask of the slots that alarmed), zero-filled to whole sectors.
class AlarmHistoryCommands {
public:
    static void install(Instrument& instrument);

private:
    static bool alarmMemory(Instrument& instrument, int argument);
    static bool alarmSector(Instrument& instrument, int sector);
    static void replyBuffer(Instrument& instrument);
    static void replyCounters(Instrument& instrument);
};

}  // namespace standin
