// A D2XX library for loader tests: every entry point answers with a status of its own and
// counts the call. Built a second time without FT_GetQueueStatus to stand for an incomplete one.

#include "platform/d2xx/D2xxTypes.h"

#include <atomic>

namespace {

std::atomic<int> callCount{0};

FT_STATUS answer(FT_STATUS status)
{
    ++callCount;
    return status;
}

}  // namespace

extern "C" {

int FakeD2xx_CallCount()
{
    return callCount;
}

FT_STATUS FT_CreateDeviceInfoList(DWORD*) { return answer(101); }
FT_STATUS FT_GetDeviceInfoList(FT_DEVICE_LIST_INFO_NODE*, DWORD*) { return answer(102); }
FT_STATUS FT_Open(int, FT_HANDLE*) { return answer(103); }
FT_STATUS FT_OpenEx(PVOID, DWORD, FT_HANDLE*) { return answer(104); }
FT_STATUS FT_Close(FT_HANDLE) { return answer(105); }
FT_STATUS FT_Read(FT_HANDLE, LPVOID, DWORD, LPDWORD) { return answer(106); }
FT_STATUS FT_Write(FT_HANDLE, LPVOID, DWORD, LPDWORD) { return answer(107); }
FT_STATUS FT_SetTimeouts(FT_HANDLE, ULONG, ULONG) { return answer(108); }
FT_STATUS FT_Purge(FT_HANDLE, ULONG) { return answer(109); }
#ifndef FAKE_D2XX_INCOMPLETE
FT_STATUS FT_GetQueueStatus(FT_HANDLE, DWORD*) { return answer(110); }
#endif

}  // extern "C"
