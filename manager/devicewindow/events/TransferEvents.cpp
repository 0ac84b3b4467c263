/*
 * Turns the engine's status codes for export, import and catch-up into the window's banner,
 * progress bar, buttons and log lines. The transfers follow one pattern: an opening step sets up
 * the bar and the shared total, progress reports carry what is still left and are measured against
 * that total, and a closing step hides the bar and clears the downloading flag. An export also
 * locks paging from its opening to its end. Exports and imports hand back the scheduler step the
 * window may be serving, and a replay that reaches the end of its data can lead back to live view.
 */
#include "manager/devicewindow/events/TransferEvents.h"

#include "iozelvark/CodeSets.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/FormPlotter.h"
#include "manager/shell/common/KeysOff.h"
#include "manager/shell/log/LogSink.h"
#include "manager/shell/messages/MessageTable.h"
#include "platform/sync/PumpUntil.h"
#include "plotter/core/PlotterCore.h"

#include <QProgressBar>
#include <QScrollBar>

namespace devicewindow {

namespace {

using Status = iozelvark::TransferStatus;

// The texts of the engine's error codes 0 to 44 follow this entry.
constexpr int kFirstErrorEntry = 55;
constexpr std::int32_t kLastNamedError = 44;
constexpr std::int32_t kOpenedSeconds = 20;
constexpr std::int32_t kProgressSeconds = 3;
constexpr std::int32_t kDoneSeconds = 3;
constexpr std::int32_t kStoppedSeconds = 5;
// A catch-up this short shows no progress bar.
constexpr std::int32_t kLongestWithoutBar = 64000;
constexpr std::int16_t kDownloadingState = 20;
constexpr std::int16_t kDownloadEndedState = 17;

}  // namespace

QString TransferEvents::percentText(double percent)
{
    // Pads to five characters so that the text keeps its length as the transfer advances: 7.5
    // becomes "  7.5", 42 becomes " 42.0" and 100 fills the width.
    return QString::number(percent, 'f', 1).rightJustified(5, u' ');
}

void TransferEvents::exportFileStatus(std::int32_t status, std::int32_t data)
{
    switch (static_cast<Status>(status)) {
    case Status::Failed:
        // A failure with code 0 shows no error and leaves the downloading flag and the button
        // alone; only paging is given back.
        if (data != 0) {
            showAborted(data);
            form_.setPressedQuietly(QStringLiteral("ID_ExportFile"), false);
            form_.state().downloading = false;
            form_.checkButton();
        }
        restorePaging();
        break;
    case Status::Started:
        exportOpened(data);
        break;
    case Status::Progress:
        exportProgress(data);
        break;
    case Status::Done:
        form_.addLogLine(QStringLiteral("Close file"));
        exportClosed(QStringLiteral("Export: Successfully"), false, kDoneSeconds);
        break;
    case Status::StoppedByRequest:
        form_.addLogLine(QStringLiteral("Close file"));
        exportClosed(QStringLiteral("Export: Stopped"), true, kStoppedSeconds);
        break;
    case Status::Refused:
        form_.addLogLine(QStringLiteral("No export (%1)").arg(data));
        exportClosed(QStringLiteral("No export"), true, kStoppedSeconds);
        break;
    default:
        break;
    }
}

void TransferEvents::exportOpened(std::int32_t total)
{
    form_.addLogLine(QStringLiteral("Open file: %1 byte total").arg(total));
    openBar(total);
    form_.setInfoLabel(QStringLiteral("Export: 0.0 %"), form_.infoColour(), kOpenedSeconds);
    form_.frame().ScrollHorizontal().setEnabled(false);
    shell::Tool& back = form_.tools().tool(QStringLiteral("ID_Back"));
    shell::Tool& next = form_.tools().tool(QStringLiteral("ID_Next"));
    // Both states are read before the buttons are disabled, or restorePaging would give back the
    // disabled state set here.
    savedBackEnabled_ = back.isEnabled();
    savedNextEnabled_ = next.isEnabled();
    pagingSaved_ = true;
    back.setEnabled(false);
    next.setEnabled(false);
    platform::pumpOnce();
}

void TransferEvents::exportProgress(std::int32_t left)
{
    // openBar keeps the total as it was reported, so it can be 0 or less here; the guard keeps the
    // division below from running on it.
    if (transferTotal_ <= 0)
        return;
    // With a total of 2000 and 500 left this gives 75.0 %, and the bar stands at 1500.
    const double percent = static_cast<double>(transferTotal_ - left) / transferTotal_ * 100.0;
    showProgress(QStringLiteral("Exporting: "), percent, left);
}

// Common ending of a finished, stopped or refused export. A refusal may arrive with no export
// opened, in which case restorePaging finds no saved button states and leaves the buttons as they
// are.
void TransferEvents::exportClosed(const QString& banner, bool error, std::int32_t seconds)
{
    form_.setInfoLabel(banner, error ? form_.errorColour() : form_.infoColour(), seconds);
    releaseSchedule();
    restorePaging();
    exportEnd();
}

void TransferEvents::restorePaging()
{
    // The scroll bar has no saved state and is enabled in either case.
    form_.frame().ScrollHorizontal().setEnabled(true);
    // Without an opened export there are no saved states to give back.
    if (!pagingSaved_)
        return;
    form_.tools().tool(QStringLiteral("ID_Back")).setEnabled(savedBackEnabled_);
    form_.tools().tool(QStringLiteral("ID_Next")).setEnabled(savedNextEnabled_);
    // Cleared so that a second call, such as a stop reported after a failure, does not put the old
    // states over what the buttons have been set to since.
    pagingSaved_ = false;
}

void TransferEvents::exportEnd()
{
    form_.state().downloading = false;
    hideBar();
    form_.setPressedQuietly(QStringLiteral("ID_ExportFile"), false);
}

void TransferEvents::importFileStatus(std::int32_t status, std::int32_t data)
{
    switch (static_cast<Status>(status)) {
    case Status::Failed:
        if (data != 0) {
            downloadFailed_ = true;
            showAborted(data);
            form_.setPressedQuietly(QStringLiteral("ID_Import"), false);
            form_.state().downloading = false;
            form_.checkButton();
        }
        // The scheduler step is handed back for code 0 as well, whereas the import itself is ended
        // only for a real error code.
        releaseSchedule();
        if (data != 0)
            downloadEnd();
        break;
    case Status::Started:
        // Reset for each import; left over from an earlier failure, it would keep a later stop
        // from being shown on the banner.
        downloadFailed_ = false;
        downloadOpened(data);
        break;
    case Status::Progress:
        downloadProgress(data);
        break;
    case Status::Done:
        // The instrument reports itself idle right after: the success stays its time.
        form_.banner().setOverReady(
            QStringLiteral("Import: Successfully"), static_cast<std::uint32_t>(form_.infoColour()), kDoneSeconds);
        form_.addLogLine(QStringLiteral("Close file"));
        releaseSchedule();
        form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(form_.engine().nameTRC());
        downloadEnd();
        break;
    case Status::StoppedByRequest:
        form_.addLogLine(QStringLiteral("Close file"));
        // The stop that follows a failure leaves the failure on the banner.
        if (!downloadFailed_)
            form_.banner().setUntilNext(QStringLiteral("Import: Stopped"), static_cast<std::uint32_t>(form_.errorColour()));
        releaseSchedule();
        downloadEnd();
        break;
    default:
        break;
    }
}

void TransferEvents::downloadOpened(std::int32_t total)
{
    // The old name is blanked while the import runs; the Done case sets the engine's file name in
    // its place.
    form_.tools().tool(QStringLiteral("ID_FileName")).setCaption(QStringLiteral(" "));
    form_.addLogLine(QStringLiteral("Open file: %1 byte total").arg(total));
    openBar(total);
    form_.context().setApplicationState(kDownloadingState);
    form_.setInfoLabel(QStringLiteral("Import: 0.0 %"), form_.infoColour(), kOpenedSeconds);
}

void TransferEvents::downloadProgress(std::int32_t left)
{
    form_.addLogLine(QStringLiteral("Imported file: %1 byte left").arg(left));
    if (transferTotal_ <= 0)
        return;
    const double percent = static_cast<double>(transferTotal_ - left) / transferTotal_ * 100.0;
    showProgress(QStringLiteral("Importing: "), percent, left);
}

void TransferEvents::downloadEnd()
{
    form_.state().downloading = false;
    hideBar();
    {
        // The inner block bounds the guard's life: it covers the release of the button and the
        // caption, and has ended before the application state changes.
        const shell::KeysOff quiet(form_.state().enableKeys, true);
        form_.tools().setPressed(QStringLiteral("ID_Import"), false);
        form_.tools().tool(QStringLiteral("ID_Import")).setCaption(QStringLiteral("Import"));
    }
    form_.context().setApplicationState(kDownloadEndedState);
}

void TransferEvents::synchronizeFileStatus(std::int32_t status, std::int32_t data)
{
    switch (static_cast<Status>(status)) {
    case Status::Failed:
        // With code 0 the flag and the bar stay as they are, but the live view button is still
        // considered below.
        if (data != 0) {
            showAborted(data);
            form_.state().downloading = false;
            hideBar();
        }
        enableLiveViewWhileAcquiring();
        break;
    case Status::Started:
        catchUpOpened(data);
        break;
    case Status::Progress:
        catchUpProgress(data);
        break;
    case Status::Done:
        form_.addLogLine(QStringLiteral("Synchronize: Successfully"));
        catchUpEnd();
        break;
    case Status::StoppedByRequest:
        form_.addLogLine(QStringLiteral("Close file"));
        form_.setInfoLabel(QStringLiteral("Synchronize: Stopped"), form_.errorColour(), kStoppedSeconds);
        catchUpEnd();
        break;
    default:
        break;
    }
}

void TransferEvents::catchUpOpened(std::int32_t amount)
{
    // Unlike exportOpened and downloadOpened, the catch-up sets the flag itself at its opening.
    form_.state().downloading = true;
    QProgressBar& bar = form_.frame().ProgressBarImport();
    bar.setValue(0);
    form_.plotter().Redraw();
    bar.setRange(0, amount < 1 ? 1 : amount);
    // Read back from the bar, so it is at least 1: an amount of 0 gives a total of 1, where
    // openBar would keep the 0.
    transferTotal_ = bar.maximum();
    form_.setInfoLabel(QStringLiteral("Synchronize: 0.0 %"), form_.infoColour(), kOpenedSeconds);
    form_.addLogLine(QStringLiteral("total file: %1 byte").arg(amount));
    // An amount of 64000 keeps the bar hidden; 64001 shows it.
    bar.setVisible(amount > kLongestWithoutBar);
    form_.tools().tool(QStringLiteral("ID_ViewTraces")).setEnabled(false);
}

void TransferEvents::catchUpProgress(std::int32_t left)
{
    if (transferTotal_ > 0) {
        const float percent = static_cast<float>(static_cast<double>(transferTotal_ - left) / transferTotal_ * 100.0);
        // The share passes 100 when the amount left is negative: a total of 1000 with -50 left
        // gives 105 %. The banner then asks for patience instead of showing that figure, and the
        // bar is held at its end.
        if (percent <= 100.0F) {
            showProgress(QStringLiteral("Synchronizing: "), percent, left);
        } else {
            form_.setInfoLabel(form_.context().messages.message(shell::MessageTable::kPleaseWait), form_.infoColour(), kProgressSeconds);
            form_.frame().ProgressBarImport().setValue(transferTotal_);
        }
        if (form_.state().withAlarms)
            form_.alarms().presentTime();
    }
    form_.plotter().Redraw();
}

void TransferEvents::catchUpEnd()
{
    // A stopped catch-up hides its bar too, or it would stay on the window.
    hideBar();
    form_.state().downloading = false;
    enableLiveViewWhileAcquiring();
}

// Reaching the start of the data is only logged. Reaching its end also returns the window to live
// view, unless the window's state is marked as a file.
void TransferEvents::plotFileStatus(std::int32_t status, std::int32_t)
{
    shell::LogSink& log = form_.context().log;
    if (status == iozelvark::numberOf(Status::StartOfFileReached)) {
        log.addDebugLine(QStringLiteral("Inizio del file"));
        return;
    }
    if (status != iozelvark::numberOf(Status::EndOfFileReached))
        return;
    log.addDebugLine(QStringLiteral("Fine del file"));
    if (form_.state().isFile)
        return;
    form_.paging().returnToLiveView();
}

void TransferEvents::showAborted(std::int32_t code)
{
    // Code 3 reads entry 58 and code 44 entry 99. A code outside 0 to 44 skips the table, and like
    // an entry with an empty text it is shown by its number alone.
    const QString name = code >= 0 && code <= kLastNamedError
                             ? form_.context().messages.message(kFirstErrorEntry + code)
                             : QString();
    InfoBanner& banner = form_.banner();
    const auto colour = static_cast<std::uint32_t>(form_.errorColour());
    if (name.isEmpty()) {
        const QString fallback = QStringLiteral("Error (#%1)").arg(code);
        banner.setUntilNext(fallback, colour);
        form_.addLogLine(fallback);
        return;
    }
    banner.setUntilNext(name, colour);
    form_.addLogLine(name + QStringLiteral(" (#%1)").arg(code));
}

void TransferEvents::showProgress(const QString& label, double percent, std::int32_t left)
{
    form_.setInfoLabel(label + percentText(percent) + QStringLiteral(" %"), form_.infoColour(), kProgressSeconds);
    // A negative amount left would put the value beyond the total, so the bar keeps its place and
    // only the banner changes.
    if (left >= 0)
        form_.frame().ProgressBarImport().setValue(transferTotal_ - left);
}

void TransferEvents::openBar(std::int32_t total)
{
    QProgressBar& bar = form_.frame().ProgressBarImport();
    bar.setValue(0);
    bar.setVisible(true);
    // The maximum is at least 1 because a QProgressBar with the range 0 to 0 shows a busy
    // indicator instead of progress.
    bar.setRange(0, total < 1 ? 1 : total);
    transferTotal_ = total;
}

void TransferEvents::hideBar()
{
    form_.frame().ProgressBarImport().setVisible(false);
}

void TransferEvents::enableLiveViewWhileAcquiring()
{
    // Counterpart of catchUpOpened, which disables the button. Failed, finished and stopped
    // catch-ups all come through here; if the engine is not acquiring, the button is left as it
    // is.
    if (form_.engine().acquiring())
        form_.tools().tool(QStringLiteral("ID_ViewTraces")).setEnabled(true);
}

void TransferEvents::releaseSchedule()
{
    // May be called more than once for a transfer: the first release marks the window as serving
    // no entry, and a further one, as when a stop follows a failure, returns without effect.
    form_.events().scheduleRelease().release();
}

}  // namespace devicewindow
