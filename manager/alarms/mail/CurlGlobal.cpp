/*
 * Ties libcurl's global set-up to an object's lifetime and keeps the outcome in a process-wide
 * atomic flag.
 */
#include "manager/alarms/mail/CurlGlobal.h"

#include <curl/curl.h>

#include <atomic>

namespace alarms {

namespace {

std::atomic<bool> globalReady{false};

}  // namespace

CurlGlobal::CurlGlobal()
{
    globalReady = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
}

CurlGlobal::~CurlGlobal()
{
    // Clean-up runs only to match a set-up that succeeded.
    if (globalReady.exchange(false))
        curl_global_cleanup();
}

bool CurlGlobal::ready()
{
    return globalReady;
}

}  // namespace alarms
