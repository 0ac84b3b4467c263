#pragma once

#include <QString>

#include <cstdint>

namespace devicewindow {

class FormPlotter;

// The window's view of the engine's file transfers: the text export of a recording, the
// download from the instrument's memory and the catch-up of synchronised saving, each with
// its banner, progress bar and tools; and the ends of a replayed recording.
class TransferEvents {
public:
    // Takes the whole window: a transfer drives its banner, tools, bar, paging, alarm pane and schedule.
    explicit TransferEvents(FormPlotter& form) : form_(form) {}

    void exportFileStatus(std::int32_t status, std::int32_t data);
    void importFileStatus(std::int32_t status, std::int32_t data);
    void synchronizeFileStatus(std::int32_t status, std::int32_t data);
    void plotFileStatus(std::int32_t status, std::int32_t data);

    // The total of the running transfer, for its percentages.
    std::int32_t transferTotal() const { return transferTotal_; }
    // One decimal, filled with blanks on the left up to five characters.
    static QString percentText(double percent);

private:
    void exportOpened(std::int32_t total);
    void exportProgress(std::int32_t left);
    void exportClosed(const QString& banner, bool error, std::int32_t seconds);
    void restorePaging();
    void exportEnd();

    void downloadOpened(std::int32_t total);
    void downloadProgress(std::int32_t left);
    void downloadClosed(const QString& banner, bool error, std::int32_t seconds);
    void downloadEnd();

    void catchUpOpened(std::int32_t amount);
    void catchUpProgress(std::int32_t left);
    void catchUpEnd();

    // The banner and log line of a transfer the engine aborted with that code.
    void showAborted(std::int32_t code);
    void showProgress(const QString& label, double percent, std::int32_t left);
    void openBar(std::int32_t total);
    void hideBar();
    void enableLiveViewWhileAcquiring();
    void releaseSchedule();

    FormPlotter& form_;
    std::int32_t transferTotal_ = 0;
    bool savedBackEnabled_ = false;
    bool savedNextEnabled_ = false;
    // Whether the paging tools wait for their saved states.
    bool pagingSaved_ = false;
    // The running download ended in a failure, whose banner stays.
    bool downloadFailed_ = false;
};

}  // namespace devicewindow
