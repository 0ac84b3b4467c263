#pragma once

#include <string>

namespace platform {

// Opens an existing regular file for reading: the descriptor, or -1 with errno set. Anything
// else under the name (a FIFO, a device, a folder) is refused as a missing file (ENOENT),
// without ever blocking in the open. For the file layer and for readers with a file class of
// their own.
int openRegularForReading(const std::string& path);

}  // namespace platform
