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
    ZV_FAULT_ENDLESS_INPUT = 9,   /* the receive queue never empties (reads always fill) */
    ZV_FAULT_READ_STATUS = 10,    /* FT_Read fails with status value */
    ZV_FAULT_WRITE_STATUS = 11,   /* FT_Write fails with status value, nothing reaches the instrument */
    ZV_FAULT_STATUS_SUM = 12,     /* value added to the sum of the next StatusBlock only */
    ZV_FAULT_IDENTITY_BYTE = 13,  /* the serial text (2,2) ends with the byte value instead */
    ZV_FAULT_PENDING_STREAM = 14, /* value bytes of stream wait in the receive queue at the next open */
    ZV_FAULT_NEVER_CONFIRMS = 15, /* 10,1 never sets InfoBlock word 3 */
    ZV_FAULT_STREAM_REPLY_UNMARKED = 16, /* the StreamReply to 20,value (1 or 4) lacks 55 AA; after
                                            20,4 the instrument stays paused */
    ZV_FAULT_STREAM_STOPS = 17,   /* the stream stops after value blocks, acquisition goes on */
    ZV_FAULT_STREAM_IGNORES_STOP = 18 /* 20,0 does not stop the stream */
};

/* The sample stream of 20,1: blocks of rate / 16 frames of the StatusBlock's channel count,
 * sample = 16,384 + 16 x (frame mod 2,048) + channel. Paced, a block arrives when its last
 * frame is made; unpaced (paced 0), blocks are made whenever fewer than four wait. 10,1
 * confirms acquisition after confirmDelayMs simulated milliseconds (200 by default). */
ZV_SIM_API int ZvSim_SetStreamOptions(int node, int paced, int confirmDelayMs);
/* Frames made since the acquisition was confirmed, and frames sent on the stream. */
ZV_SIM_API int ZvSim_StreamCounters(int node, unsigned int* framesMade, unsigned int* framesSent);
ZV_SIM_API int ZvSim_SetFault(int node, int fault, int value, int persistent);
ZV_SIM_API int ZvSim_ClearFaults(int node);

#ifdef __cplusplus
}
#endif

#endif
