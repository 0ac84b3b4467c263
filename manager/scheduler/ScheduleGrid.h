#pragma once

#include "manager/scheduler/ScheduleEntry.h"
#include "manager/scheduler/ScheduleRows.h"
#include "manager/shell/common/FormTimer.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fleet {
class Grid;
}

namespace platform {
class Clock;
class TimerHost;
}

namespace shell {
class LogSink;
class MessageTable;
}

namespace scheduler {

// The scheduler window's grid: one row per entry of the table, its texts and colours, and the
// operations the store, the steps and the window call.
class ScheduleGrid final : public ScheduleRows {
public:
    enum Column : int {
        kNumberColumn = 0,
        kSerialColumn = 1,
        kDateColumn = 2,
        kTimeColumn = 3,
        kDurationColumn = 4,
        kRepeatColumn = 5,
        kStatusColumn = 14,
        kDisabledColumn = 15,
        kColumns = 16,
    };
    static constexpr std::uint32_t kDisabledColor = 0xE0E0E0;
    static constexpr std::uint32_t kExpiredColor = 0x0000FF;
    // The columns left of "Status" and the slack the window keeps beside the grid, in twips.
    static constexpr int kWidthBesideStatus = 9113 + 850;

    struct Parts {
        fleet::Grid& grid;
        ScheduleTable& table;
        const shell::MessageTable& messages;
        // Local time, and the program log: a recording that starts late says so in both.
        const platform::Clock& clock;
        shell::LogSink& log;
        platform::TimerHost& timers;
        std::chrono::milliseconds labelHold;
        // Disables the window's row commands "Copy", "Modify" and "Delete".
        std::function<void()> disableRowCommands;
    };

    explicit ScheduleGrid(Parts parts);
    ~ScheduleGrid() override;

    // The header row, the columns and their widths, each wide enough for its heading at the
    // grid's font; "Status" fills what the grid's width leaves.
    void load(int gridWidthTwips);
    // "Status" follows a new grid width, never narrower than its longest text.
    void fitWidth(int gridWidthTwips);

    int count() const override;
    std::optional<QString> appendRow(const ScheduleEntry& entry) override;
    void deleteRow(int row) override;
    void deselectAll() override;
    void showDisabled(int row) override;

    // The step's text in the "Status" cell of the entry in slot index.
    void updateStatusLabel(std::int64_t index, std::int64_t step);
    // The text of the saving step that starts the run's recording; a start after the second the
    // run was planned for adds how late, and the log says so.
    void showRecordingStart(std::int64_t index, std::int64_t step);
    // "Save failed" in the "Status" cell of the entry in slot index: its run records nothing more.
    void showSaveFailed(std::int64_t index);
    // "In <file>" in the "Status" cell of the entry in slot index: a recording that ran already
    // holds its run's minutes.
    void showRecordedIn(std::int64_t index, const QString& file);
    void setRowColor(int row, std::uint32_t oleColor);
    // A one-shot timer that keeps the index and text while it runs; nothing shows.
    void setTimerLabel(int index, const QString& text);
    int activeTimerLabels() const;

    // The row the window's "Delete" acts on; -1 when none.
    int selectedRow = 0;

private:
    struct TimerLabel {
        std::unique_ptr<shell::FormTimer> timer;
        QString tag;
    };

    int statusWidth() const;
    QString lateStart(std::int64_t index) const;
    int fittingWidth(const QStringList& texts) const;
    void writeCell(int row, int col, const QString& text, bool bold);
    void writeStatus(int row, const QString& text, bool bold);
    QString cellText(const ScheduleEntry& entry, int col) const;

    Parts parts_;
    std::vector<TimerLabel> timerLabels_;
};

}  // namespace scheduler
