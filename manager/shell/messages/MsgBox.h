#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace shell {

class FleetPort;
class MainFramePort;
class MessageTable;
class OptionsPort;
struct FormGeometry;

// The program's own message box: a text and up to two buttons, never modal. The caller sets the
// type, shows the text and goes on; the buttons act later.
//   0  no button, centred on the main window, the text also in status panel 1
//   1  one button "OK" that only closes
//   2  Cancel and OK; OK stops acquisition on every device window
//   3  Cancel and OK; OK opens the options dialog
// Types other than 0 stand at the remembered place, which a close writes back.
// A question (types 2 and 3) that another message replaces comes back when that one closes, and
// a note's text leaves the status panel as soon as something else takes the box. A note never
// takes down a box that waits for the operator: it shows in the status panel alone until its
// owner closes it. Return answers with the button the text asks for (OK of type 3) or the one
// that changes nothing (Cancel of type 2, which stops acquisition).
class MsgBox final : public QWidget {
    Q_OBJECT

public:
    MsgBox(const MessageTable& messages, FormGeometry& msgWindow, MainFramePort& mainFrame, FleetPort& fleet,
        OptionsPort& options);

    void setTypeOfMessage(qint32 type);
    void msgBx(const QString& messaggio);
    void closeMsg();
    // The end of what a note announced: takes the note down, never a box that waits for an answer.
    void closeNote();
    void updateNewLanguage();
    // At program end: the next close request closes the box for good.
    void unloadForShutdown();
    // Told every message of types other than 0 as it shows, so that none goes unrecorded when
    // the next one replaces it.
    void setReporter(std::function<void(const QString&)> reporter) { reporter_ = std::move(reporter); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Question {
        qint32 type;
        QString text;
    };

    bool isQuestion() const { return typeOfMessage_ == 2 || typeOfMessage_ == 3; }
    bool waitsForAnswer() const { return isVisible() && typeOfMessage_ != 0; }
    void showNoteInStatusBar(const QString& note);
    QPushButton* answerButton() const;
    void holdShownQuestion();
    void clearNoteFromStatusBar();
    void showText(const QString& messaggio);
    void bringToFront();
    void askHeldQuestionAgain();
    void createControls();
    int clientWidth() const;
    void setBoxSize(int widthTwips, int heightTwips);
    void setBoxWidth(int widthTwips);
    void moveToRememberedPosition();
    void centreOnMainFrame(int boxWidth, int boxHeight);
    void moveInsideScreen(int top, int left);
    void rememberPosition();

    void commandOkClick();
    void commandCancelClick();

    const MessageTable& messages_;
    FormGeometry& msgWindow_;
    MainFramePort& mainFrame_;
    FleetPort& fleet_;
    OptionsPort& options_;
    QLabel* labelMsg_ = nullptr;
    QPushButton* commandCancel_ = nullptr;
    QPushButton* commandOk_ = nullptr;
    qint32 typeOfMessage_ = 0;
    bool unloading_ = false;
    // A note's text stands in the status panel.
    bool noteInStatusBar_ = false;
    // The note being shown stands behind a box that waits for an answer.
    bool noteBehind_ = false;
    std::optional<Question> heldQuestion_;
    std::function<void(const QString&)> reporter_;
};

}  // namespace shell
