#pragma once

#include "manager/shell/windows/FormGeometry.h"

#include <QWidget>

#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QScrollArea;
class QTabWidget;

namespace alarms {

class AlertTab;
class GeneralTab;
class MailTab;

// The window of the options dialog: an MDI child captioned "Options" with only a close box, the
// four tabs and the buttons under them. It opens large enough to show its pages whole where the
// main area has room; in a smaller area the pages scroll and the buttons stay in sight. Its close
// box only hides it; it goes for good at unload.
class OptionsDialog final : public QWidget {
    Q_OBJECT

public:
    // The size the layout is designed for, in twips.
    static constexpr int kDesignWidth = 8205;
    static constexpr int kDesignHeight = 9120;

    OptionsDialog(QMdiArea& area, GeneralTab* general, MailTab* mail, AlertTab* alert);
    ~OptionsDialog() override;

    // Stands where the record says, inside the screen; a size of 0 keeps the design size.
    void place(const shell::FormGeometry& stored);
    // The place in whole twips.
    void storePlace(shell::FormGeometry& stored) const;
    void showAndFocus();
    // OK and Apply follow enabled; while they wait, a note under the tabs says why. Cancel always
    // leaves.
    void enableCommands(bool enabled);
    void hideWindow();
    bool isShown() const;
    void unload();
    QMdiSubWindow& subWindow() const { return *subWindow_; }
    // Told whenever the window is hidden, by whatever hides it.
    void setOnHidden(std::function<void()> onHidden) { onHidden_ = std::move(onHidden); }
    // The button Enter presses.
    void setDefaultButton(QPushButton& button) { defaultButton_ = &button; }

    QTabWidget& SSTabOptions;
    QWidget& TabLookAndFeel;
    QPushButton& CommandOk;
    QPushButton& CommandCancel;
    QCheckBox& CheckApplyToOpenDevices;
    QPushButton& CommandApply;
    QLabel& LabelCommandsWait;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void addPage(QWidget* page, const QString& caption);
    void buildLayout();
    QSize holdLeastSize();
    QSize pagesShortfall() const;
    void growToShowPages();

    QMdiSubWindow* subWindow_;
    std::vector<QScrollArea*> pages_;
    QPushButton* defaultButton_;
    std::function<void()> onHidden_;
    bool unloading_ = false;
};

}  // namespace alarms
