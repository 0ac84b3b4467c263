#pragma once

namespace iozelvark {

struct DownloadContext;

// Stops a transfer on the instrument: 17,0 under the download lock, then its input drained.
class DownloadAbort {
public:
    explicit DownloadAbort(DownloadContext& context);

    // threadAbortDownload: only while a transfer is on and the instrument is not acquiring;
    // the transfer state becomes Stop and importFileStatus(8, bytes left) is posted.
    void run();
    // Ends the instrument's side of a transfer that a stop request has already ended here.
    void endTransfer();

private:
    void sendStop();
    void drain();

    DownloadContext& context_;
};

}  // namespace iozelvark
