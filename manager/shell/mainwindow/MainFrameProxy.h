#pragma once

#include "manager/shell/ports/MainFramePort.h"

namespace shell {

class ScreenInfo;

// The main window for the shell's helpers, also before it exists: until then the frame is the
// whole screen and tool and status changes go nowhere.
class MainFrameProxy final : public MainFramePort {
public:
    explicit MainFrameProxy(const ScreenInfo& screen);

    void attach(MainFramePort* frame) { frame_ = frame; }

    int top() const override;
    int left() const override;
    int height() const override;
    int width() const override;
    int innerHeight() const override;
    int innerWidth() const override;
    void setToolVisible(const QString& key, bool visible) override;
    void setToolCaption(const QString& key, const QString& caption) override;
    void setToolEnabled(const QString& key, bool enabled) override;
    bool isToolPressed(const QString& key) const override;
    void setStatusText(const QString& text) override;
    void setStatusNotice(const QString& text) override;
    void setStatusWindowText(const QString& text) override;
    void refreshStatusBar() override;
    void setTimerSendMailTag(const QString& tag) override;
    bool isTimerSendMailRunning() const override;
    void addAlarmEvents(std::int32_t events) override;
    bool toSendMail(std::int16_t window) override;
    void startTimerSendMail() override;
    void activeIDAlertButton(bool active) override;

private:
    const ScreenInfo& screen_;
    MainFramePort* frame_ = nullptr;
};

}  // namespace shell
