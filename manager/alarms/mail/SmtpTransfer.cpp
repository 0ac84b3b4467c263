/*
 * Sends one prepared mail through a libcurl easy handle and blocks until the transfer ends, fails,
 * times out or is aborted. The request supplies the addresses, payload and limits; libcurl pulls
 * the payload through a read callback and polls the abort flag through a progress callback. Handle
 * and recipient list live for one call, so calls share nothing here.
 */
#include "manager/alarms/mail/SmtpTransfer.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace alarms {

namespace {

// The payload is referenced, not copied, and must outlive the transfer; sent is the offset of the
// next byte to hand over.
struct Upload {
    const QByteArray& payload;
    qsizetype sent = 0;
};

size_t readPayload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const auto room = static_cast<qsizetype>(size * count);
    // Once everything is sent the length is 0, which libcurl takes as the end of the upload.
    const qsizetype length = std::min(room, upload->payload.size() - upload->sent);
    std::memcpy(buffer, upload->payload.constData() + upload->sent, static_cast<size_t>(length));
    upload->sent += length;
    return static_cast<size_t>(length);
}

struct EasyDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct ListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// libcurl asks at least once a second, waiting or not.
int checkAbort(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* abort = static_cast<const std::atomic<bool>*>(userData);
    // A value other than 0 makes libcurl end the transfer with an error code.
    return abort && abort->load() ? 1 : 0;
}

std::string bracketed(const std::string& address)
{
    return '<' + address + '>';
}

}  // namespace

SmtpTransfer::Result SmtpTransfer::run(const Request& request)
{
    const std::unique_ptr<CURL, EasyDeleter> curl(curl_easy_init());
    if (!curl)
        return {CURLE_FAILED_INIT, curl_easy_strerror(CURLE_FAILED_INIT)};
    std::unique_ptr<curl_slist, ListDeleter> recipients;
    // Appending returns the head of the list, so ownership is released for the call and taken back
    // from its result. The first round passes null, which starts a new list. libcurl copies each
    // string, so the temporary may go.
    for (const std::string& recipient : request.recipients)
        recipients.reset(curl_slist_append(recipients.release(), bracketed(recipient).c_str()));
    const std::string from = bracketed(request.from);
    // libcurl keeps plain pointers to the upload, the error buffer and the recipient list, so
    // these must stay in place until curl_easy_perform returns.
    Upload upload{request.payload};
    char errorBuffer[CURL_ERROR_SIZE] = {};
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_FROM, from.c_str());
    curl_easy_setopt(handle, CURLOPT_MAIL_RCPT, recipients.get());
    curl_easy_setopt(handle, CURLOPT_READFUNCTION, readPayload);
    curl_easy_setopt(handle, CURLOPT_READDATA, &upload);
    curl_easy_setopt(handle, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(request.payload.size()));
    curl_easy_setopt(handle, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request.caFile.empty())
        curl_easy_setopt(handle, CURLOPT_CAINFO, request.caFile.c_str());
    // Signals belong to the whole process; without them the timeouts can be used on worker
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    if (request.abort) {
        curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, checkAbort);
        curl_easy_setopt(handle, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(request.abort.get()));
        // libcurl leaves the progress callback uncalled by default, so without this line the abort
        // flag would never be looked at.
        curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    }
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connectLimit.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(request.totalLimit.count()));
    const CURLcode code = curl_easy_perform(handle);
    if (code == CURLE_OK)
        return {};
    // The buffer starts out zeroed, so an empty one means that libcurl gave no detail for this
    // failure.
    return {code, errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code))};
}

}  // namespace alarms
