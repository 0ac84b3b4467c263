/*
 * Stands in for the main window in shell tests. Its geometry is constant, calls that would change
 * the window are stored in public fields, and the test reads those fields afterwards. Whether a
 * tool is pressed or the mail timer runs is answered from fields the test can fill beforehand.
 * Visibility and captions keep each call in order, while the texts and the enabled state keep just
 * the last value.
 */
#pragma once

#include "manager/shell/ports/MainFramePort.h"

#include <QString>
#include <QStringList>

#include <cstdint>

#include <map>
#include <utility>
#include <vector>

namespace shelltest {

// The main window, 100, 200, 600 and 800 pixels from top, left, high and wide, 500 by 780
// pixels inside; it keeps the status text and every change of a tool's visibility.
class FakeMainFrame final : public shell::MainFramePort {
public:
    // The sizes are in twips, 15 to the pixel: 1500 / 15 gives the 100 pixels named above, and the
    // inner width 11700 / 15 gives 780.
    int top() const override { return 1500; }
    int left() const override { return 3000; }
    int height() const override { return 9000; }
    int width() const override { return 12000; }
    int innerHeight() const override { return 7500; }
    int innerWidth() const override { return 11700; }

    void setToolVisible(const QString& key, bool visible) override { toolVisibility.emplace_back(key, visible); }
    void setToolCaption(const QString& key, const QString& caption) override { toolCaptions.emplace_back(key, caption); }
    void setToolEnabled(const QString& key, bool enabled) override { toolEnabled[key] = enabled; }
    bool isToolPressed(const QString& key) const override { return pressedTools.contains(key); }
    void setStatusWindowText(const QString& text) override { statusWindowText = text; }

    void setStatusText(const QString& text) override { statusText = text; }
    void setStatusNotice(const QString& text) override { statusNotice = text; }
    void refreshStatusBar() override { ++refreshes; }
    void setTimerSendMailTag(const QString& tag) override { timerSendMailTag = tag; }
    bool isTimerSendMailRunning() const override { return timerSendMailRunning; }
    void addAlarmEvents(std::int32_t events) override
    {
        // Both sums grow alike and no method here resets them: after 2 and then 3 events each has
        // risen by 5.
        countEvents += events;
        countEventsTotal += events;
    }
    bool toSendMail(std::int16_t window) override
    {
        mailsFor.push_back(window);
        // The answer is false for each window, so what a caller does on true is not reached
        // through this fake.
        return false;
    }
    // Counts the start only; timerSendMailRunning keeps the value the test gave it.
    void startTimerSendMail() override { ++mailRunsStarted; }
    void activeIDAlertButton(bool active) override
    {
        // isToolPressed reads this list. Two activations in a row append the key twice, so one
        // deactivation has to remove all copies to leave the button unpressed.
        if (active)
            pressedTools.append(QStringLiteral("ID_Alert"));
        else
            pressedTools.removeAll(QStringLiteral("ID_Alert"));
        alertButtonChanges.push_back(active);
    }

    QString statusText;
    QString statusNotice;
    std::vector<std::pair<QString, bool>> toolVisibility;
    std::vector<std::pair<QString, QString>> toolCaptions;
    QStringList pressedTools;
    std::map<QString, bool> toolEnabled;
    QString statusWindowText;
    int refreshes = 0;
    QString timerSendMailTag;
    bool timerSendMailRunning = false;
    std::int32_t countEvents = 0;
    std::int32_t countEventsTotal = 0;
    std::vector<std::int16_t> mailsFor;
    int mailRunsStarted = 0;
    std::vector<bool> alertButtonChanges;
};

}  // namespace shelltest
