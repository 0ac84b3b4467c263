/*
 * Runs one reusable box for button-less notes, single-button messages and two-button questions.
 * Callers choose the type with setTypeOfMessage and then pass the text to msgBx, which lays the
 * box out in twips around the measured label and shows it. Outside shutdown, the buttons, their
 * keys and the close box all end in closeMsg, which may ask an interrupted question again.
 * typeOfMessage_, noteBehind_ and heldQuestion_ carry the state from one call to the next, so type
 * must come before text.
 */
#include "manager/shell/messages/MsgBox.h"

#include "manager/shell/ports/FleetPort.h"
#include "manager/shell/windows/FormGeometry.h"
#include "manager/shell/windows/StaysOnTop.h"
#include "manager/shell/ports/MainFramePort.h"
#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/ports/OptionsPort.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/windows/WindowPlacement.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

#include <algorithm>

namespace shell {

namespace {

// Sizes and margins in twips.
constexpr int kDesignWidth = 4410;
constexpr int kDesignHeight = 2025;
constexpr int kButtonWidth = 1455;
constexpr int kButtonHeight = 495;
constexpr int kLoadedLabelTop = 300;
constexpr int kLabelTop = 200;
constexpr int kLabelToButtons = 200;
constexpr int kBelowButtons = 800;
constexpr int kBesideLabel = 400;
constexpr int kButtonFromCentre = 200;
constexpr int kSingleButtonBoxWidth = 4500;
constexpr qreal kLabelPointSize = 13.5;

constexpr int kOkEntry = 50;
constexpr int kCancelEntry = 51;

int widthTwips(const QWidget* control)
{
    return pixelsToTwips(control->width());
}

void moveTwips(QWidget* control, int left, int top)
{
    control->move(twipsToPixels(left), twipsToPixels(top));
}

void setLeftTwips(QWidget* control, int left)
{
    // The other coordinate stays in pixels, so it gathers no rounding error from a trip through
    // twips.
    control->move(twipsToPixels(left), control->y());
}

void setTopTwips(QWidget* control, int top)
{
    control->move(control->x(), twipsToPixels(top));
}

QPushButton* makeButton(const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    // Both buttons have the same fixed size, which lets showText place the pair using
    // commandCancel_'s width alone.
    button->setFixedSize(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    return button;
}

}  // namespace

MsgBox::MsgBox(const MessageTable& messages, FormGeometry& msgWindow, MainFramePort& mainFrame, FleetPort& fleet,
    OptionsPort& options)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
              | Qt::MSWindowsFixedSizeDialogHint)
    , messages_(messages)
    , msgWindow_(msgWindow)
    , mainFrame_(mainFrame)
    , fleet_(fleet)
    , options_(options)
{
    setObjectName(QStringLiteral("FormMsg"));
    setWindowTitle(QStringLiteral("Zelvark Manager"));
    // The controls come first because the calls below use them; the position comes last because
    // fitting the box to the screen needs its size.
    createControls();
    setBoxSize(kDesignWidth, kDesignHeight);
    updateNewLanguage();
    setTopTwips(labelMsg_, kLoadedLabelTop);
    moveToRememberedPosition();
}

void MsgBox::setTypeOfMessage(qint32 type)
{
    // A note that arrives while an answer is awaited leaves the box and its type untouched; msgBx
    // then sends its text to the status bar.
    noteBehind_ = type == 0 && waitsForAnswer();
    if (noteBehind_)
        return;
    // Must run before typeOfMessage_ changes, since it saves the old type together with the text
    // on show.
    holdShownQuestion();
    if (type != 0)
        clearNoteFromStatusBar();
    typeOfMessage_ = type;
    switch (type) {
    case 0:
        commandOk_->hide();
        commandCancel_->hide();
        break;
    case 1:
        setBoxWidth(kSingleButtonBoxWidth);
        commandOk_->hide();
        // The lone button is commandCancel_ wearing the OK text, so pressing it closes the box
        // without any action.
        commandCancel_->setText(messages_.message(kOkEntry));
        setLeftTwips(commandCancel_, clientWidth() / 2 - widthTwips(commandCancel_) / 2);
        commandCancel_->show();
        break;
    case 2:
    case 3: {
        const int cancelWidth = widthTwips(commandCancel_);
        // Three equal gaps: a width of 4410 with two buttons of 1455 leaves 1500, so the gap is
        // 500, Cancel starts at 500 and OK at 2455. showText places them anew once the text is
        // measured.
        const int gap = qRound((clientWidth() - (widthTwips(commandOk_) + cancelWidth)) / 3.0);
        setLeftTwips(commandCancel_, gap);
        commandCancel_->setText(messages_.message(kCancelEntry));
        commandCancel_->show();
        setLeftTwips(commandOk_, gap + cancelWidth + gap);
        commandOk_->setText(messages_.message(kOkEntry));
        commandOk_->show();
        break;
    }
    default:
        // Other types leave the buttons as the previous type had them.
        setBoxWidth(kSingleButtonBoxWidth);
        break;
    }
}

void MsgBox::msgBx(const QString& messaggio)
{
    if (noteBehind_) {
        showNoteInStatusBar(messaggio);
        return;
    }
    // Notes are not reported, and reporter_ may be unset.
    if (typeOfMessage_ != 0 && reporter_)
        reporter_(messaggio);
    showText(messaggio);
}

void MsgBox::holdShownQuestion()
{
    // One question is held at a time; the one already waiting is not overwritten.
    if (isVisible() && isQuestion() && !heldQuestion_)
        heldQuestion_ = Question{typeOfMessage_, labelMsg_->text()};
}

void MsgBox::showNoteInStatusBar(const QString& note)
{
    mainFrame_.setStatusText(note);
    mainFrame_.refreshStatusBar();
    // Remembers that the bar shows the box's text, so that clearNoteFromStatusBar does not blank a
    // status it did not write.
    noteInStatusBar_ = true;
}

void MsgBox::clearNoteFromStatusBar()
{
    if (!noteInStatusBar_)
        return;
    noteInStatusBar_ = false;
    mainFrame_.setStatusText(QString());
    mainFrame_.refreshStatusBar();
}

void MsgBox::showText(const QString& messaggio)
{
    labelMsg_->setText(messaggio);
    // The label takes its text's size first, because every measure below derives from it.
    labelMsg_->adjustSize();
    const int labelWidth = widthTwips(labelMsg_);
    const int labelHeight = pixelsToTwips(labelMsg_->height());
    const int cancelWidth = widthTwips(commandCancel_);
    // A label 300 high puts the buttons at 200 + 300 + 200 = 700 and makes the box 700 + 495 + 800
    // = 1995 high.
    const int buttonTop = kLabelTop + labelHeight + kLabelToButtons;
    setTopTwips(labelMsg_, kLabelTop);
    labelMsg_->show();
    setTopTwips(commandCancel_, buttonTop);
    setTopTwips(commandOk_, buttonTop);

    const int boxHeight = buttonTop + pixelsToTwips(commandCancel_->height()) + kBelowButtons;
    int boxWidth = labelWidth + cancelWidth + kBesideLabel;
    if (typeOfMessage_ == 0) {
        setTopTwips(labelMsg_, boxHeight / 2 - labelHeight / 2);
        centreOnMainFrame(boxWidth, boxHeight);
        showNoteInStatusBar(messaggio);
    } else if (typeOfMessage_ == 1) {
        setLeftTwips(commandCancel_, boxWidth / 2 - cancelWidth / 2);
    } else {
        // Short texts still leave room for both buttons: 3 * 1455 = 4365 puts Cancel at 527 and OK
        // from 2382 to 3837.
        boxWidth = std::max(boxWidth, 3 * cancelWidth);
        setLeftTwips(commandCancel_, boxWidth / 2 - cancelWidth - kButtonFromCentre);
        setLeftTwips(commandOk_, boxWidth / 2 + kButtonFromCentre);
    }
    setBoxSize(boxWidth, boxHeight);
    if (typeOfMessage_ != 0)
        moveToRememberedPosition();
    setLeftTwips(labelMsg_, boxWidth / 2 - labelWidth / 2);

    // Waiting for an answer, the box must not stand behind a window kept on top, the log's by default.
    StaysOnTop::set(*this, typeOfMessage_ != 0);
    show();
    bringToFront();
    // A note has no button on show, so there is nothing to focus.
    if (QPushButton* answer = answerButton()) {
        // The default look shows which button Return presses.
        commandOk_->setDefault(answer == commandOk_);
        commandCancel_->setDefault(answer == commandCancel_);
        answer->setFocus();
    }
    update();
}

QPushButton* MsgBox::answerButton() const
{
    // Type 2 answers with Cancel by default, because its OK calls setAcquisition; type 3 defaults
    // to OK. isHidden tells the button's own state, whether or not the box is on screen.
    if (typeOfMessage_ == 2 || commandOk_->isHidden())
        return commandCancel_->isHidden() ? nullptr : commandCancel_;
    return commandOk_;
}

// The box stands over the program's windows, even over a main window shown a moment before; a
// box with buttons also takes the keys, so that Return, Enter and Escape answer it.
void MsgBox::bringToFront()
{
    raise();
    if (typeOfMessage_ != 0)
        activateWindow();
}

void MsgBox::closeMsg()
{
    hide();
    if (typeOfMessage_ != 0) {
        // A note is centred on the main window, so its place is not worth remembering.
        rememberPosition();
    } else {
        // Raising the flag first forces the bar to be cleared even if the box's note was no longer
        // marked as there.
        noteInStatusBar_ = true;
        clearNoteFromStatusBar();
    }
    // Put away, the box no longer stands over other programs' windows.
    StaysOnTop::set(*this, false);
    update();
    // Comes last because it may show the box again, which the hiding above would undo.
    askHeldQuestionAgain();
}

void MsgBox::closeNote()
{
    noteBehind_ = false;
    // A box with buttons stays up; in that case just the note in the status bar goes.
    if (isVisible() && typeOfMessage_ == 0)
        closeMsg();
    else
        clearNoteFromStatusBar();
}

// The question was told when it first showed; it is not told again.
void MsgBox::askHeldQuestionAgain()
{
    if (!heldQuestion_ || unloading_)
        return;
    // Copied out because the reset destroys the held value. With the slot empty, this question can
    // be held again if another interrupts it.
    const Question question = *heldQuestion_;
    heldQuestion_.reset();
    setTypeOfMessage(question.type);
    showText(question.text);
}

void MsgBox::updateNewLanguage()
{
    // The Cancel button needs no refresh here: setTypeOfMessage writes its text for types 1 to 3.
    commandOk_->setText(messages_.message(kOkEntry));
}

void MsgBox::unloadForShutdown()
{
    // Set before close(), or closeEvent would refuse to close; it also keeps a held question from
    // coming back.
    unloading_ = true;
    close();
}

void MsgBox::closeEvent(QCloseEvent* event)
{
    if (unloading_) {
        event->accept();
        return;
    }
    // The close box only takes the box down; it never acts.
    event->ignore();
    closeMsg();
}

// Return and Enter press the button that has the focus, else the one that takes it at the showing.
void MsgBox::keyPressEvent(QKeyEvent* event)
{
    QPushButton* pressed = nullptr;
    if (event->key() == Qt::Key_Escape) {
        pressed = commandCancel_;
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget* focused = focusWidget();
        pressed = focused == commandOk_ || focused == commandCancel_ ? static_cast<QPushButton*>(focused) : answerButton();
    }
    // A note's buttons are hidden, so its keys go on to the base class. click() takes the same
    // path as the mouse.
    if (pressed && !pressed->isHidden() && pressed->isEnabled()) {
        pressed->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MsgBox::createControls()
{
    labelMsg_ = new QLabel(this);
    labelMsg_->setObjectName(QStringLiteral("LabelMsg"));
    // Plain text shows characters such as "<" as they are, instead of reading them as markup.
    labelMsg_->setTextFormat(Qt::PlainText);
    labelMsg_->setAlignment(Qt::AlignCenter);
    QFont font = labelMsg_->font();
    font.setBold(true);
    font.setPointSizeF(kLabelPointSize);
    labelMsg_->setFont(font);

    commandCancel_ = makeButton(QStringLiteral("CommandCancel"), this);
    commandCancel_->setText(messages_.message(kCancelEntry));
    commandOk_ = makeButton(QStringLiteral("CommandOk"), this);
    connect(commandCancel_, &QPushButton::clicked, this, &MsgBox::commandCancelClick);
    connect(commandOk_, &QPushButton::clicked, this, &MsgBox::commandOkClick);
}

int MsgBox::clientWidth() const
{
    return widthTwips(this);
}

void MsgBox::setBoxSize(int widthTwips, int heightTwips)
{
    setFixedSize(twipsToPixels(widthTwips), twipsToPixels(heightTwips));
}

void MsgBox::setBoxWidth(int widthTwips)
{
    setFixedWidth(twipsToPixels(widthTwips));
}

// The remembered place may come from another screen or a damaged file.
void MsgBox::moveToRememberedPosition()
{
    moveInsideScreen(msgWindow_.top, msgWindow_.left);
}

void MsgBox::centreOnMainFrame(int boxWidth, int boxHeight)
{
    // With the main window's top at 3000 and height 9000, a box 1995 high goes to 3000 + 4500 -
    // 997 = 6503.
    const int top = mainFrame_.top() + mainFrame_.height() / 2 - boxHeight / 2;
    const int left = mainFrame_.left() + mainFrame_.width() / 2 - boxWidth / 2;
    moveInsideScreen(top, left);
}

// The box with its frame wholly on the available screen, nearest to the place asked for.
void MsgBox::moveInsideScreen(int top, int left)
{
    // Without a screen the bounds shrink to the box's own size at the origin.
    const QRect bounds = screen() ? screen()->availableGeometry() : QRect(0, 0, width(), height());
    const TwipsBox place = WindowPlacement::fitInside(
        {top, left, pixelsToTwips(height()), pixelsToTwips(width())}, bounds, size(), WindowPlacement::frameOf(*this));
    moveTwips(this, place.left, place.top);
}

void MsgBox::rememberPosition()
{
    // For a window, x() and y() include the frame, as move() does, so saving and restoring does
    // not make the box drift.
    msgWindow_.top = pixelsToTwips(y());
    msgWindow_.left = pixelsToTwips(x());
}

void MsgBox::commandOkClick()
{
    // The action runs before closeMsg, which may bring back a held question and with it another
    // typeOfMessage_.
    if (typeOfMessage_ == 2)
        fleet_.setAcquisition(QString(), false);
    else if (typeOfMessage_ == 3)
        options_.restore();
    closeMsg();
}

void MsgBox::commandCancelClick()
{
    closeMsg();
}

}  // namespace shell
