#pragma once

#include <string>

namespace platform {

// What opening an existing regular file for reading gave: the descriptor; or -1 with the errno
// of the call that failed, or with notRegular set when something else (a FIFO, a device, a
// folder) has the name. The open never blocks on what is not a regular file.
struct RegularOpen {
    int fd = -1;
    int error = 0;
    bool notRegular = false;
};

RegularOpen openRegular(const std::string& path);

// As openRegular, for the file layer and for readers with a file class of their own: the
// descriptor, or -1 with errno set; what is not a regular file is refused as a missing file
// (ENOENT).
int openRegularForReading(const std::string& path);

}  // namespace platform
