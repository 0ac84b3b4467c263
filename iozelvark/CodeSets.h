#pragma once
// The numbers the control hands its host as event parameters. The host owns their texts.

#include <cstdint>

namespace iozelvark {

// First parameter of statusChange.
enum class LinkStatusCode : std::int32_t {
    AcquisitionStartFailed = 1,
    NotAcquiring = 2,
    AcquisitionStartBegun = 4,
    AcquiringNotSaving = 5,
    SavingOnDeviceAndFile = 6,
    SavingOnDeviceOnly = 7,
    SavingOnFileOnly = 8,
    ReadingEnded = 9,
    DownloadRunning = 10,
    TransmissionStarted = 12,
    PagesToHost = 13,
    NoPagesToHost = 14,
    SampleCounter = 15,
    AlarmHistoryEmpty = 16,
    RadioOn = 19,
    RadioOff = 20,
    NewFileBegun = 21,
    AlarmFileExists = 22,
    ClockCommitted = 23,
    Beep = 24,
    Synchronising = 25,
};

// Second parameter of statusChange 1: what ended in error.
enum class LinkErrorDetail : std::int32_t {
    StartNotConfirmed = 3,
    StoppedWithError = 14,
    // The instrument stopped answering: acquisition and live view have ended in the control.
    LinkLost = 33,
};

// First parameter of infoError; 0-18 are the D2XX status values.
enum class DeviceErrorCode : std::int32_t {
    Success = 0,
    InvalidHandle = 1,
    DeviceNotFound = 2,
    DeviceNotOpened = 3,
    IoError = 4,
    InsufficientResources = 5,
    InvalidParameter = 6,
    InvalidBaudRate = 7,
    DeviceNotOpenedForErase = 8,
    DeviceNotOpenedForWrite = 9,
    FailedToWriteDevice = 10,
    EepromReadFailed = 11,
    EepromWriteFailed = 12,
    EepromEraseFailed = 13,
    EepromNotPresent = 14,
    EepromNotProgrammed = 15,
    InvalidArgs = 16,
    NotSupported = 17,
    OtherError = 18,
    DownloadStopped = 21,
    ShortReplyOrTimeout = 31,
    LinkOff = 33,
    WrongReply = 35,
    StopWhileNotAcquiring = 36,
    AcquisitionNotConfirmed = 37,
    RecordingNotStarted = 38,
    ReaderNotStarted = 39,
    RadioNetworkReport = 40,
    NotATraceFile = 42,
    InputNeverEmpties = 45,
    ThreadNotStarted = 46,
    AsciiExportFailed = 47,
    StateConflict = 48,
    FileNotCreated = 49,
    ReplayCannotRead = 50,
    NoChannelTable = 51,
};

// First parameter of message; its value is 0 unless a code says otherwise.
enum class EngineMessageCode : std::int32_t {
    LongOperationStarts = 2,
    AcquisitionStartFailed = 3,
    AcquisitionRunning = 5,
    RecordingIntoDevice = 7,
    RecordingOnFile = 8,
    AcquisitionStopped = 9,
    DeviceEndedRecording = 10,
    RecordingOnFileStopped = 11,
    ReadingStoppedWithError = 13,
    SavingFailed = 14,
    NoTracesToReplay = 15,
    Synchronising = 16,
    ContinuationFileBegun = 17,
};

// First parameter of the four file-transfer events.
enum class TransferStatus : std::int32_t {
    Failed = 1,
    Started = 3,
    StartOfFileReached = 4,
    Progress = 5,
    EndOfFileReached = 6,
    Done = 7,
    StoppedByRequest = 8,
    Refused = 9,
};

constexpr std::int32_t numberOf(auto value)
{
    return static_cast<std::int32_t>(value);
}

}  // namespace iozelvark
