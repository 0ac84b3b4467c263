#pragma once

#include "manager/shell/common/VersionInfo.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace shell {

class MessageTable;
class ModuleTransparence;
class ScreenInfo;

// The splash window: the picture's shape with the version and legal texts, faded in at
// start-up and out on its timer; also the about box, shown modally without fading. A click or
// any key unloads it at once.
class FormPresentation : public QWidget {
    Q_OBJECT

public:
    // A system message box with the error icon.
    using ErrorBox = std::function<void(const QString& title, const QString& text)>;

    FormPresentation(const VersionInfo& version, MessageTable& messages, const ScreenInfo& screen,
                     ModuleTransparence& transparence, ErrorBox errorBox, QWidget* parent = nullptr);

    // The screen check and set-up; false, after the error box, when the screen is too small.
    bool load();
    bool isLoaded() const { return loaded_; }
    void unload();

    // The start-up fade-in; the argument is not used. The fade-out starts when the owner
    // starts TimerTimeOut; where the platform cannot fade, that first tick unloads it.
    void startLogoZelvarkManager(int pausa);
    // The about box: loads, shows opaque and returns when unloaded, as a close unloads it too.
    void showModal();

    QTimer TimerTimeOut;

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString screenErrorText(int width, int height) const;
    void placeLabels();
    void fadeIn();
    void onTimerTimeOut();

    const VersionInfo version_;
    MessageTable& messages_;
    const ScreenInfo& screen_;
    ModuleTransparence& transparence_;
    ErrorBox errorBox_;
    const QImage picture_;
    QLabel* LabelVersion;
    QLabel* labelLegalNotice_;
    QLabel* labelCompany_;
    bool loaded_ = false;
    int currentAlpha_ = 255;
    int stepAlpha_ = 0;
    int targetAlpha_ = 0;
    bool fadeOutBegun_ = false;
};

}  // namespace shell
