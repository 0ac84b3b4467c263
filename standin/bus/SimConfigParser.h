#pragma once

#include "standin/bus/SimConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace standin {

// Reads the bus configuration: plain "key = value" lines, blank lines and "#" comments.
//
//   nodes = 2                      number of nodes, 0..128 (default 3)
//   time_scale = 10                simulated ms per real ms (default 1)
//   signal = ramp                  what every instrument samples: waves (default), slow sines
//                                  and a little noise within 20 counts of the zero, different
//                                  on each node; or ramp, 16,384 + 16 x (frame mod 2,048) +
//                                  channel, which tells where each sample went
//   link_rate = 300000             bytes per simulated second from each instrument to the host,
//                                  every reply and the stream (default 300,000: a full-speed USB
//                                  serial bridge at 3 Mbaud); 0 sends every reply at once
//   node.0.model = 194             192, 194 or 200 (default 194, 192, 200, 194, ...)
//   node.0.serial = QM3/1001       instrument serial text, up to 16 characters
//   node.0.firmware = ...          version text, up to 40; the engine reads the date at 27-37
//   node.0.site / alias / group / code = ...     NameData texts, up to 22 characters each
//   node.0.usb.serial = 12345679   FTDI interface serial, up to 15 characters
//   node.0.usb.description = ...   FTDI interface description, up to 63 characters
//   node.0.usb.location / usb.type / usb.id = 0x1011   numbers, decimal or 0x-hexadecimal
//   node.0.foreign = 1             another FTDI product: description "FT232R USB UART", its
//                                  own serial, nothing answers (set before the usb texts apply)
//   node.0.held_elsewhere = 1      open in another process: flag 1, no handle, opens refused
//   node.0.acquiring = 1           acquiring since the start (InfoBlock and StatusBlock word 3
//                                  set, frames counted from simulated time 0), as a host left
//                                  it: 20,1 starts the stream without a 10,1
//   node.0.memory = 4194304        recording memory in 512-byte sectors (18,2), up to 2^32 - 1
//   node.0.partition.2 = 64 131072 131072 0     recorded partition 1-255 in sectors: first data
//                                  sector S, sectors written A, ring length B, wrap W (W < B);
//                                  S + 32 + B within the memory; the content is generated
//   node.0.info.16 = 1             word 0-22 of the InfoBlock (info.W) or StatusBlock (status.W)
//   node.0.radio_ready = 3         after 10,1 the 3rd InfoBlock read is the first whose word 21
//                                  has its low byte (modules not ready) cleared; 0 never (default)
//   node.0.threshold = 1 1 100 3 1 1     module 1-64, slot 1-6, level, count, mode, active in
//                                  effect (one line per slot)
//   node.0.alarm_mask = 1 0x1      module and its alarm mask in effect
//   node.0.quiet = 0x7             channels whose samples stay at the zero (bit 0: channel 0)
//   node.0.sine = 1 0.5 2000       channel, frequency in Hz (above 0, up to 512), amplitude
//                                  0-32767: a sine centred on the zero in place of the signal
//                                  (one line per channel, the last one counts)
//   node.0.spike = 0 300 3 101     channel, first frame, frames, amplitude over the zero (one
//                                  line per spike; frames counted as the stream counts them)
//
// Keys and values are trimmed; texts are blank-padded to their width. Unset values of a node
// follow its model (serial prefix, version text). A malformed line is reported and skipped;
// the other lines still apply.
class SimConfigParser {
public:
    struct Error {
        int line;
        std::string message;
    };

    SimConfig parse(std::string_view text);
    SimConfig fromFile(const std::string& path);

    const std::vector<Error>& errors() const;

private:
    struct Entry {
        int line;
        std::string key;
        std::string value;
    };

    std::vector<Entry> entries(std::string_view text);
    void applyGlobal(const Entry& entry, int& nodeCount, SimConfig& config);
    void applySignal(const Entry& entry, SimConfig& config);
    NodeConfig buildNode(int index, const std::vector<Entry>& entries);
    void applyNodeField(const Entry& entry, std::string_view field, NodeConfig& node);
    void applyRecordWord(const Entry& entry, std::string_view field, NodeConfig& node);
    bool applyAlarmField(const Entry& entry, std::string_view field, NodeConfig& node);
    void applySine(const Entry& entry, NodeConfig& node);
    void applyPartition(const Entry& entry, std::string_view field, NodeConfig& node);
    void checkPartitionsFit(const std::vector<Entry>& entries, NodeConfig& node);
    bool switchedOn(const Entry& entry);
    void fail(int line, std::string message);

    std::vector<Error> errors_;
};

}  // namespace standin
