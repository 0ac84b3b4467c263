#pragma once

#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// Binds the window to a ".trc" recording, as far as opening, closing and reopening need it:
// the engine opens the file, the window takes the file's configuration slot, shows the file's
// name and stands where its configuration places it. Stored traces come with the file window.
class InterimFileBinding {
public:
    static constexpr std::int32_t kFileNotFound = 30;
    static constexpr std::int32_t kFileError = 42;
    static constexpr std::int32_t kFolderError = 44;

    explicit InterimFileBinding(FormPlotter& form) : form_(form) {}

    std::int32_t openFile(std::int16_t indexPlot, const QString& path);

private:
    std::int32_t bindFile(std::int16_t indexPlot, const QString& path);
    void releaseConfiguration();

    FormPlotter& form_;
};

}  // namespace devicewindow
