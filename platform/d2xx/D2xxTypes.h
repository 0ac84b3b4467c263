/*
 * Declares the record, function pointer types, status codes and flags used to call the D2XX
 * library. D2xxLibrary casts addresses found by name to the PFN types, so neither compiler nor
 * linker notices a signature here that differs from the library's.
 */
#pragma once
// Types and numbers of the D2XX C interface as FTDI's Linux library exposes it, written
// from its documented binary interface so that the real library and the stand-in are
// interchangeable.

#include <cstdint>

extern "C" {

using DWORD = std::uint32_t;
using ULONG = std::uint32_t;
using FT_STATUS = ULONG;
using FT_HANDLE = void*;
using PVOID = void*;
using LPVOID = void*;
using LPDWORD = DWORD*;

// The library fills an array of these directly, so field order and sizes are part of the binary
// interface.
struct FT_DEVICE_LIST_INFO_NODE {
    ULONG Flags;
    ULONG Type;
    ULONG ID;
    DWORD LocId;
    char SerialNumber[16];
    char Description[64];
    FT_HANDLE ftHandle;
};

using PFN_FT_CreateDeviceInfoList = FT_STATUS (*)(DWORD*);
using PFN_FT_GetDeviceInfoList = FT_STATUS (*)(FT_DEVICE_LIST_INFO_NODE*, DWORD*);
using PFN_FT_Open = FT_STATUS (*)(int, FT_HANDLE*);
using PFN_FT_OpenEx = FT_STATUS (*)(PVOID, DWORD, FT_HANDLE*);
using PFN_FT_Close = FT_STATUS (*)(FT_HANDLE);
using PFN_FT_Read = FT_STATUS (*)(FT_HANDLE, LPVOID, DWORD, LPDWORD);
using PFN_FT_Write = FT_STATUS (*)(FT_HANDLE, LPVOID, DWORD, LPDWORD);
using PFN_FT_SetTimeouts = FT_STATUS (*)(FT_HANDLE, ULONG, ULONG);
using PFN_FT_Purge = FT_STATUS (*)(FT_HANDLE, ULONG);
using PFN_FT_GetQueueStatus = FT_STATUS (*)(FT_HANDLE, DWORD*);

}  // extern "C"

// Four 32-bit fields and the two texts make 16 + 16 + 64 = 96 bytes; the handle adds 8 or 4, with
// no padding.
static_assert(sizeof(FT_DEVICE_LIST_INFO_NODE) == (sizeof(void*) == 8 ? 104 : 100));

namespace platform::d2xx {

// Unscoped, so its values convert to FT_STATUS without a cast.
enum Status : FT_STATUS {
    FT_OK = 0,
    FT_INVALID_HANDLE = 1,
    FT_DEVICE_NOT_FOUND = 2,
    FT_DEVICE_NOT_OPENED = 3,
    FT_IO_ERROR = 4,
    FT_INSUFFICIENT_RESOURCES = 5,
    FT_INVALID_PARAMETER = 6,
    FT_INVALID_BAUD_RATE = 7,
    FT_DEVICE_NOT_OPENED_FOR_ERASE = 8,
    FT_DEVICE_NOT_OPENED_FOR_WRITE = 9,
    FT_FAILED_TO_WRITE_DEVICE = 10,
    FT_EEPROM_READ_FAILED = 11,
    FT_EEPROM_WRITE_FAILED = 12,
    FT_EEPROM_ERASE_FAILED = 13,
    FT_EEPROM_NOT_PRESENT = 14,
    FT_EEPROM_NOT_PROGRAMMED = 15,
    FT_INVALID_ARGS = 16,
    FT_NOT_SUPPORTED = 17,
    FT_OTHER_ERROR = 18,
};

constexpr ULONG kNodeFlagOpened = 1;
// Purge masks are bits: 1 | 2 = 3 empties both directions.
constexpr ULONG kPurgeRx = 1;
constexpr ULONG kPurgeTx = 2;
constexpr DWORD kOpenBySerialNumber = 1;
constexpr DWORD kOpenByDescription = 2;
constexpr DWORD kOpenByLocation = 4;

}  // namespace platform::d2xx
