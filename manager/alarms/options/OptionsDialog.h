#pragma once

#include "manager/shell/windows/FormGeometry.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QTabWidget;

namespace alarms {

class AlertTab;
class GeneralTab;
class MailTab;

// The window of the options dialog: an MDI child captioned "Options" with only a close box, the
// four tabs and the buttons under them, as large as the operator makes it but never smaller than
// its controls need. Its close box only hides it; it goes for good at unload.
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildLayout();
    QSize holdLeastSize();

    QMdiSubWindow* subWindow_;
    QPushButton* defaultButton_;
    std::function<void()> onHidden_;
    bool unloading_ = false;
};

}  // namespace alarms
