#pragma once

#include <sys/resource.h>

namespace zvtest {

// Writes of the process beyond limit bytes into any file fail while it lives, for root too:
// the file-size limit is lowered and SIGXFSZ ignored, so that a write fails with EFBIG as it
// would on a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = nullptr;
};

}  // namespace zvtest
