#pragma once

#include <QString>

namespace shell {

// A finished recording whose file holds fewer frames than its header counts: copied or sent in
// part, or cut by a full disk. It opens with what it holds, and nothing else would tell the
// operator that the rest is missing.
class RecordingCutShort {
public:
    // "cut short: its header gives 20.25 s (2592 frames), the file holds 16.0 s (2048 frames)";
    // empty for a file that holds what its header gives, or that is not finished, since a
    // recording still being written counts its frames only as it ends.
    static QString note(const QString& path);
};

}  // namespace shell
