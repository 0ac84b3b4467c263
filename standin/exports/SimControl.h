#ifndef ZELVARK_STANDIN_SIMCONTROL_H
#define ZELVARK_STANDIN_SIMCONTROL_H

/*
 * Test control of the simulated instruments, exported beside the D2XX functions by
 * libzvstandin.so. Resolve these from the same library that the D2XX loader opened
 * (dlopen of the same path returns the same instance).
 *
 * Nodes are numbered from 0 in the order of FT_GetDeviceInfoList. Functions that take a node
 * return -1 for a node that does not exist, else 0 unless stated otherwise.
 *
 * Time: the simulation runs on its own clock, which advances `scale` simulated milliseconds
 * per real millisecond. Read time-outs, reply delays and the wire-log time stamps are in
 * simulated milliseconds, so a test speeds everything up with ZvSim_SetTimeScale.
 */

#if defined(__GNUC__)
#define ZV_SIM_API __attribute__((visibility("default")))
#else
#define ZV_SIM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Closes every handle (blocked reads return FT_INVALID_HANDLE), reloads the configuration
 * (ZELVARK_SIM_CONFIG or the defaults), clears wire logs and faults and restarts the clock. */
ZV_SIM_API void ZvSim_Reset(void);

/* Like ZvSim_Reset, but with the configuration given as text in the ZELVARK_SIM_CONFIG format.
 * Returns 0, or the 1-based number of the first malformed line (that line is skipped, the
 * rest applies). */
ZV_SIM_API int ZvSim_Configure(const char* text);

/* Number of nodes on the bus. */
ZV_SIM_API int ZvSim_NodeCount(void);

/* Speed of the simulated clock relative to real time; -1 for a factor outside 1e-3..1e9. */
ZV_SIM_API int ZvSim_SetTimeScale(double factor);
ZV_SIM_API double ZvSim_TimeScale(void);

/* Simulated milliseconds since the last reset. */
ZV_SIM_API double ZvSim_Now(void);

/* Processor seconds spent inside the D2XX calls since the library was loaded, on every thread:
 * the simulated instruments and their links, which run in the caller's thread during its calls.
 * Resets leave it as it is. */
ZV_SIM_API double ZvSim_DriverCpuSeconds(void);

/* The part of ZvSim_DriverCpuSeconds spent waiting for the link: a read that blocks until its
 * bytes arrive sleeps and wakes up as it would in a real driver, which leaves that cost with the
 * host. ZvSim_DriverCpuSeconds less this is the simulation's own work. */
ZV_SIM_API double ZvSim_DriverWaitCpuSeconds(void);

/* The node's wire log as text, one event a line: "<simulated ms> <event>". Events:
 *   open | open refused | close | purge rx N bytes | purge tx
 *   rx frame C,A | rx packet 0D 0A 03 ... (hex) | rx garbage N bytes
 *   ignored unknown command C,A | missing N packets (a frame came instead)
 *   tx N bytes | tx N of M bytes (truncated) | tx dropped N bytes, where a sent reply may
 *   carry " (corrupted)" and " (delayed D ms)"; bytes from ZvSim_InjectRx: tx N bytes (injected)
 *   queue status N bytes | read N of M bytes | read N bytes failed with status S
 *   write N bytes failed with status S
 * Commands add their own lines (e.g. "no parameter packet to apply").
 * Copies at most size - 1 bytes and a terminating NUL; returns the full length of the text
 * (call with size 0 to learn it). */
ZV_SIM_API int ZvSim_WireLog(int node, char* buffer, int size);
ZV_SIM_API int ZvSim_ClearWireLog(int node);
/* Each node's wire log keeps its last 2,000 lines unless whole != 0: then every line from now
 * on is kept. A setting of the process that resets leave as it is. */
ZV_SIM_API void ZvSim_KeepWholeWireLog(int whole);

/* One-shot faults applied to the node's next reply (they combine; drop wins). */
ZV_SIM_API int ZvSim_DropNextReply(int node);
ZV_SIM_API int ZvSim_DelayNextReply(int node, int milliseconds);
ZV_SIM_API int ZvSim_TruncateNextReply(int node, int bytes);
/* Inverts the bits of the first byte of the next reply. */
ZV_SIM_API int ZvSim_CorruptNextReply(int node);

/* The next FT_Open or FT_OpenEx of the node fails with FT_DEVICE_NOT_OPENED. */
ZV_SIM_API int ZvSim_RefuseNextOpen(int node);

/* Takes the node off the bus as if its cable were pulled: its handles are closed (later calls
 * on them return FT_INVALID_HANDLE) and the nodes after it move up one number. */
ZV_SIM_API int ZvSim_Unplug(int node);

/* Holds the node open in another process (held != 0): FT_GetDeviceInfoList shows flag 1 and
 * no handle, and every FT_Open and FT_OpenEx fails with FT_DEVICE_NOT_OPENED. */
ZV_SIM_API int ZvSim_SetHeldElsewhere(int node, int held);

/* The node's next reply to the frame (command, argument) is cut to bytes; 0 sends nothing. */
ZV_SIM_API int ZvSim_CutReply(int node, int command, int argument, int bytes);

/* Queues bytes on the receive side of an open node as if the instrument had sent them;
 * -1 also when the node is not open. */
ZV_SIM_API int ZvSim_InjectRx(int node, const void* bytes, int count);

/* Instrument state. Words 0-22 of the InfoBlock (1,0) and of the StatusBlock (20,2); word 23,
 * the sum, is computed whenever a record is sent. */
ZV_SIM_API int ZvSim_SetInfoWord(int node, int word, int value);
ZV_SIM_API int ZvSim_SetStatusWord(int node, int word, int value);

/* The 64-sector header region of a partition (0 up to the low byte of StatusBlock word 15),
 * laid out like a trace header from its offset 0x4000: identity marker, sector table, model,
 * serial, channel table, site title and NameData, texts word-swapped. Copies at most size
 * bytes; returns the region's size, or -1 for a partition the instrument does not have. */
ZV_SIM_API int ZvSim_HeaderRegion(int node, int partition, void* buffer, int size);
/* Overwrites count bytes of the region from offset; -1 when they do not fit. */
ZV_SIM_API int ZvSim_SetHeaderBytes(int node, int partition, int offset, const void* bytes, int count);

/* Recording partitions and the range transfers of a download (7,1, 8,0, the range packet,
 * 17,nn, then 41,1 for each further block; 17,0 stops).
 * A partition's sector space, as the range packet addresses it and as a download file holds
 * it: sectors 0-31 are zero, 32 to S + 31 the header region (filler past its 64 sectors), and
 * S + 32 onward the data ring of B sectors. The ring holds the recorded stream: frames of the
 * partition's channel count with the samples of the stream of 20,1, running on across
 * sectors (partitions 1 and up: the instrument's own signal alone). Ring sector r holds
 * stream sector r; once wrapped (A > B) the oldest kept sector, stream sector A - B, sits at W.
 * A block carries at most 128 sectors.
 * By default partition p of 1 and above has S 64, A 150 x p, B 1,000, W 0 and the channels
 * of StatusBlock word 1 unless the configuration sets S, A, B and W (node.N.partition.P); partition
 * 0, the current one, has A 0. The ring's sectors are generated when sent, so a partition may
 * span the whole memory.
 * Example: ZvSim_SetPartition(0, 2, 2, 10, 100, 0, 2); download partition 2; the file then
 * equals ZvSim_PartitionImage(0, 2, ...), 22,528 bytes. */

/* Writes S (0x4194 of the header), A (0x4200), B (0x422C), W (0x4230) and the channel count
 * (0x402C) into the partition's header region, with the samples per channel (0x4206) and the
 * lost samples (0x420C) that they give. */
ZV_SIM_API int ZvSim_SetPartition(int node, int partition, unsigned int base, unsigned int written,
                                  unsigned int length, unsigned int wrap, int channels);
/* What a download makes of the partition: range sectors 0 to S + 31, then the ring in time
 * order (when wrapped, ring sectors W to B - 1, then 0 to W - 1); the header is as the
 * instrument holds it, before a wrapped download patches its counts. Copies at most size
 * bytes; returns the full size, -1 for a partition the instrument does not have or an image
 * of 2 GB or more. */
ZV_SIM_API int ZvSim_PartitionImage(int node, int partition, void* buffer, int size);
/* count sectors of the partition's sector space from start; like ZvSim_PartitionImage. */
ZV_SIM_API int ZvSim_RangeSectors(int node, int partition, unsigned int start, unsigned int count, void* buffer,
                                  int size);
/* The site a recorded partition (1 and above) was recorded at, as 88 bytes of NameData in
 * reading order; 13,nn then answers it. By default a partition has the site of the instrument
 * when its region was first made; later site writes change only partition 0. */
ZV_SIM_API int ZvSim_SetPartitionSite(int node, int partition, const void* nameData);

/* Faults of the range blocks. One is armed at a time (arming replaces it, ZvSim_ClearFaults
 * disarms it); it hits the block that follows afterBlocks good blocks, counted from the next
 * one sent (the first reply to 17,nn included). */
enum ZvSimRangeFault {
    ZV_RANGE_COUNT = 1,         /* the head announces value sectors (e.g. 129), and that many follow */
    ZV_RANGE_UNMARKED = 2,      /* the head carries "NO" in place of "SC" */
    ZV_RANGE_SHORT_HEAD = 3,    /* only the first 3 bytes of the head, nothing after */
    ZV_RANGE_SHORT_PAYLOAD = 4, /* the payload lacks its last value bytes (512 when value <= 0) */
    ZV_RANGE_HOLD = 5           /* the block is kept back until ZvSim_ReleaseRange (a stall when never) */
};
ZV_SIM_API int ZvSim_SetRangeFault(int node, int fault, int afterBlocks, int value);
/* Sends the block the hold fault kept back; returns 1 when one was held, else 0. */
ZV_SIM_API int ZvSim_ReleaseRange(int node);
/* Good blocks sent since the reset (the end mark "SC" 00 00 included), and whether a block is
 * held back (1) or not (0); either pointer may be NULL. */
ZV_SIM_API int ZvSim_RangeState(int node, unsigned int* blocksSent, int* held);

/* The recording memory in 512-byte sectors that 18,2 reports. */
ZV_SIM_API int ZvSim_SetMemorySectors(int node, unsigned int sectors);

/* "20yy-mm-dd hh:mm:ss" of the clock's last commit (parameter 15), NUL-terminated; returns
 * its length, 0 before the first commit. */
ZV_SIM_API int ZvSim_Clock(int node, char* buffer, int size);

/* The 1,024-byte channel descriptor table (31,1) and the 88-byte NameData in reading order.
 * Copy at most size bytes; return the full size. */
ZV_SIM_API int ZvSim_ChannelTable(int node, void* buffer, int size);
ZV_SIM_API int ZvSim_NameData(int node, void* buffer, int size);

/* The four data bytes of every later parameter acknowledgement. */
ZV_SIM_API int ZvSim_SetParameterReply(int node, const void* bytes4);
/* The last 11-byte packet written for parameter id (its byte 6); returns its size, 0 when
 * that parameter was never written. */
ZV_SIM_API int ZvSim_Parameter(int node, int id, void* buffer, int size);

/* Fault switches, for the next occurrence (persistent 0) or until ZvSim_ClearFaults. */
enum ZvSimFault {
    ZV_FAULT_WORD_SUM = 1,      /* value added to the sum of the next InfoBlock/StatusBlock */
    ZV_FAULT_ACK_TAIL = 2,      /* parameter acknowledgement ends 55 AA */
    ZV_FAULT_SECTOR_COUNT = 3,  /* value (16 bits) in place of the count after "SC" */
    ZV_FAULT_SECTOR_MARKER = 4, /* value's two bytes, low first, in place of "SC" */
    ZV_FAULT_SITE_UNTITLED = 5, /* site block without its title */
    ZV_FAULT_HEADER_UNMARKED = 6, /* header region without the identity marker */
    ZV_FAULT_CHANNELS_EMPTY = 7,  /* digital maximum of descriptor 0 is 0 */
    ZV_FAULT_VERSION_LENGTH = 8,  /* version text cut to value characters, NUL-padded */
    ZV_FAULT_ENDLESS_INPUT = 9,   /* the receive queue never empties (reads always fill: the bytes
                                     that had arrived, then 0xEE) */
    ZV_FAULT_READ_STATUS = 10,    /* FT_Read fails with status value */
    ZV_FAULT_WRITE_STATUS = 11,   /* FT_Write fails with status value, nothing reaches the instrument */
    ZV_FAULT_STATUS_SUM = 12,     /* value added to the sum of the next StatusBlock only */
    ZV_FAULT_IDENTITY_BYTE = 13,  /* the serial text (2,2) ends with the byte value instead */
    ZV_FAULT_PENDING_STREAM = 14, /* value bytes of stream wait in the receive queue at the next open */
    ZV_FAULT_NEVER_CONFIRMS = 15, /* 10,1 never sets InfoBlock word 3 */
    ZV_FAULT_STREAM_REPLY_UNMARKED = 16, /* the StreamReply to 20,value (1 or 4) lacks 55 AA; after
                                            20,4 the instrument stays paused */
    ZV_FAULT_STREAM_STOPS = 17,   /* the stream stops after value blocks, acquisition goes on */
    ZV_FAULT_STREAM_IGNORES_STOP = 18, /* 20,0 does not stop the stream */
    ZV_FAULT_RECORDING_DROPS_ACQUISITION = 19, /* when 10,2 would take effect, acquisition ends
                                                  instead (InfoBlock word 3 falls to 0) */
    ZV_FAULT_RECORDING_NEVER_CONFIRMS = 20,    /* 10,2 never sets InfoBlock word 20 */
    ZV_FAULT_GAP_ENDS_ON_WHOLE_FRAME = 21      /* a gap of count 0 (27,1) ends at the last sector
                                                  whose end is also a frame's end, and the stream
                                                  goes on from the frame after it */
};

/* The sample stream of 20,1: blocks of rate / 16 frames of the StatusBlock's channel count,
 * sample = 16,384 + 16 x (frame mod 2,048) + channel. Paced, a block arrives when its last
 * frame is made; unpaced (paced 0), blocks are made whenever fewer than four wait. 10,1
 * confirms acquisition after confirmDelayMs simulated milliseconds (200 by default). */
ZV_SIM_API int ZvSim_SetStreamOptions(int node, int paced, int confirmDelayMs);
/* The rate of the node's link to the host in bytes per simulated second (the configuration's
 * link_rate, 300,000 by default): a reply or stream block arrives byte after byte at this rate,
 * after what was sent before it, and a read of more than has arrived waits for it or returns
 * short at its time-out. 0 sends every reply at once. Bytes of ZvSim_InjectRx arrive at once.
 * -1 also for a negative rate. */
ZV_SIM_API int ZvSim_SetLinkRate(int node, double bytesPerSecond);
/* Frames made since the acquisition was confirmed, and frames sent on the stream. */
ZV_SIM_API int ZvSim_StreamCounters(int node, unsigned int* framesMade, unsigned int* framesSent);
/* The next 20,4 resumes the stream this many frames further on, as if they had been made and
 * dropped while it was held, or that many frames back (negative: they are sent again); its
 * StreamReply counter shows the jump. */
ZV_SIM_API int ZvSim_SkipFramesAtResume(int node, int frames);
/* Bytes no instrument sent, on the line while the stream runs (not while it is held): a run of
 * bytes before every everyBlocks-th stream block (0: none), and runs at random times from 1 to
 * mostApartMs simulated milliseconds apart (below 1: none). The byte values are random; seed
 * makes both the same at every replay. bytes 0 ends the strays; -1 for a negative argument. */
ZV_SIM_API int ZvSim_SetStrayBytes(int node, int bytes, int everyBlocks, double mostApartMs, unsigned int seed);
ZV_SIM_API int ZvSim_SetFault(int node, int fault, int value, int persistent);
ZV_SIM_API int ZvSim_ClearFaults(int node);

/* The alarm memory. 38,2 answers these words (at most 2,048, little-endian) zero-filled to 4,096
 * bytes; 12,nn answers the entries (key, mask) zero-filled to whole sectors. A count of 0
 * empties it; -1 for a negative count or missing arrays. */
ZV_SIM_API int ZvSim_SetAlarmBuffer(int node, const unsigned short* words, int count);
ZV_SIM_API int ZvSim_SetAlarmEntries(int node, const unsigned int* keys, const unsigned short* masks, int count);

/* Thresholds and alarm masks of module 1..64 of the node's network (module 1 is the instrument
 * itself unless StatusBlock word 13 names another): slot 1..6, level 0..32,767, count 0..255,
 * mode 1 continuous or 0 cumulative, active 0 or 1. The setters put the values in effect at
 * once; ZvSim_Threshold fills values[4] with level, count, mode and active as in effect.
 * ZvSim_AlarmMask returns the mask in effect, or -1 for a node or module that does not exist. */
ZV_SIM_API int ZvSim_SetThreshold(int node, int module, int slot, int level, int count, int mode, int active);
ZV_SIM_API int ZvSim_Threshold(int node, int module, int slot, int* values);
ZV_SIM_API int ZvSim_SetAlarmMask(int node, int module, int mask);
ZV_SIM_API int ZvSim_AlarmMask(int node, int module);

/* The acknowledgement of the next parameter packet addressed to the module (persistent 0) or of
 * every one (persistent 1) ends 55 AA (kind 1) or stops after 4 bytes (kind 2); kind 0 clears. */
enum ZvSimAckFault { ZV_ACK_NORMAL = 0, ZV_ACK_TAIL_SWAPPED = 1, ZV_ACK_SHORT = 2 };
ZV_SIM_API int ZvSim_SetModuleAckFault(int node, int module, int kind, int persistent);

/* The stream's signal: the instrument's own (the configuration's signal key), or every sample
 * at 32,768 on the channels whose bit is set in quietChannels (bit 0: the first channel of a
 * frame; 0 brings the own signal back everywhere); and spikes on it: from frame firstFrame (counted as the StreamReply counts),
 * frames frames of channel at 32,768 + amplitude. Spikes add up until ZvSim_ClearSpikes. */
ZV_SIM_API int ZvSim_SetQuietSignal(int node, unsigned int quietChannels);
ZV_SIM_API int ZvSim_AddSpike(int node, unsigned int firstFrame, unsigned int frames, int channel, int amplitude);
ZV_SIM_API int ZvSim_ClearSpikes(int node);

/* Recording into memory. While acquiring, 10,2 starts it in partition 0 after delayMs
 * simulated milliseconds (300 by default): InfoBlock word 20 and StatusBlock word 4 become 1,
 * the header region takes the instrument clock's time as its start time, and the frame count
 * (framesMade, the StreamReply and StatusBlock counters) starts again at 0, so that frame f of
 * the stream is frame f of the recording. The ring B is the memory size (ZvSim_SetMemorySectors)
 * less the S + 32 header sectors; A follows the frames made, floor(frames x 2 x channels / 512),
 * and once A > B, W is A mod B, the next sector to be written. A radio-on acquisition (10,1)
 * records from its own start the same way. 4,1 ends the recording; the partition keeps it. */
ZV_SIM_API int ZvSim_SetRecordingDelay(int node, int delayMs);
/* The instrument acquires and records into memory since frames frames ago, as if a host had
 * started both before it came; -1 also for a rate of 0. */
ZV_SIM_API int ZvSim_JoinRecording(int node, unsigned int frames);

#ifdef __cplusplus
}
#endif

#endif
