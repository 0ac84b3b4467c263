#pragma once

#include <QString>

#include <string_view>

namespace iozelvark {

// A text file that only grows: opened in append mode, so every line lands at the end as the
// file stands at that moment, even after another writer has emptied it.
class AlarmTextFile {
public:
    AlarmTextFile() = default;
    ~AlarmTextFile();
    AlarmTextFile(const AlarmTextFile&) = delete;
    AlarmTextFile& operator=(const AlarmTextFile&) = delete;

    // Created when missing; false, and nothing open, on failure or for an empty path.
    bool open(const QString& path);
    bool isOpen() const { return fd_ >= 0; }
    void close();

    // One write of the whole text; false when nothing is open or the write falls short.
    bool write(std::string_view text) const;

    // Re-creates the file empty; false when it cannot be created.
    static bool recreateEmpty(const QString& path);

private:
    int fd_ = -1;
};

}  // namespace iozelvark
