/*
 * Shows a frameless window in the shape of its picture, either as the start-up splash or as a
 * modal box. load() has to succeed first: it checks the screen, fills the labels and cuts the
 * window to shape. The splash then fades in through a loop that pumps events, and fades out on
 * TimerTimeOut, which the owner starts. Keys, clicks, closes and the last fade step all end in
 * unload(), whose unloaded() signal also ends the modal loop. Because pumped events can unload the
 * window mid-fade, loaded_ is tested again after them.
 */
#include "manager/shell/splash/FormPresentation.h"

#include "manager/shell/messages/MessageTable.h"
#include "manager/shell/windows/ScreenInfo.h"
#include "manager/shell/windows/Twips.h"
#include "manager/shell/splash/ModuleTransparence.h"
#include "manager/shell/splash/SplashPicture.h"
#include "platform/sync/NestedWaits.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QPainter>

namespace shell {

namespace {

constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 480;
constexpr int kVersionEntry = 5;
constexpr int kCurrentResolutionEntry = 11;
constexpr int kMinimumResolutionEntry = 12;
constexpr std::chrono::milliseconds kFadeInPause{1};
// The first tick only switches the timer to the fade-out interval; it changes no alpha.
constexpr std::chrono::milliseconds kFirstTick{100};
constexpr std::chrono::milliseconds kFadeOutTick{10};
// Fading in gives 37 steps, 0, 7 and so on to 252; startLogoZelvarkManager() then sets the full
// 255.
constexpr int kFadeInStep = 7;
constexpr int kFadeOutStep = -3;
constexpr int kMargin = 40;

// The parent owns the label and deletes it, so the plain pointers kept by the form need no
// clean-up.
QLabel* makeLabel(QWidget& parent, double pointSize)
{
    auto* label = new QLabel(&parent);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(pointSize);
    font.setBold(true);
    label->setFont(font);
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setStyleSheet(QStringLiteral("color: rgb(235, 242, 245); background: transparent;"));
    return label;
}

}  // namespace

FormPresentation::FormPresentation(const VersionInfo& version, MessageTable& messages, const ScreenInfo& screen,
                                   ModuleTransparence& transparence, ErrorBox errorBox, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      version_(version),
      messages_(messages),
      screen_(screen),
      transparence_(transparence),
      errorBox_(std::move(errorBox)),
      picture_(splashPicture()),
      LabelVersion(makeLabel(*this, 9.0)),
      labelLegalNotice_(makeLabel(*this, 9.75)),
      labelCompany_(makeLabel(*this, 9.75))
{
    setObjectName(QStringLiteral("FormPresentation"));
    LabelVersion->setObjectName(QStringLiteral("LabelVersion"));
    labelLegalNotice_->setObjectName(QStringLiteral("LabelLegalNotice"));
    labelCompany_->setObjectName(QStringLiteral("LabelCompany"));
    // Without a focus policy the window might not receive the key presses that unload it.
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(true);
    setPalette(QPalette(Qt::white));
    TimerTimeOut.setObjectName(QStringLiteral("TimerTimeOut"));
    connect(&TimerTimeOut, &QTimer::timeout, this, &FormPresentation::onTimerTimeOut);
}

bool FormPresentation::load()
{
    // The screen is measured in twips and the minimum is in pixels. A screen of exactly 800x480
    // passes; 799x480 does not.
    const int width = screen_.widthTwips() / kTwipsPerPixel;
    const int height = screen_.heightTwips() / kTwipsPerPixel;
    if (width < kMinimumWidth || height < kMinimumHeight) {
        // The language is loaded before the messages are fetched, so the box's title and text both
        // come from it.
        messages_.loadLanguage(0);
        QApplication::beep();
        errorBox_(version_.product + QStringLiteral("  Ver. ") + messages_.message(kVersionEntry),
                  screenErrorText(width, height));
        // On a first load loaded_ is still false, so this stops the timer and hides the window
        // without emitting unloaded().
        unload();
        return false;
    }
    fadeOutBegun_ = false;
    LabelVersion->setText(
        QStringLiteral("Ver. %1.%2.%3").arg(version_.major).arg(version_.minor).arg(version_.revision));
    labelLegalNotice_->setText(QStringLiteral("Copyright ") + version_.legalNotice);
    labelCompany_->setText(version_.company);
    transparence_.shapeFormFromPicture(*this, picture_, kSplashKeyColour);
    // Must follow the shaping, which sets the window's height that the labels are placed from.
    placeLabels();
    loaded_ = true;
    return true;
}

QString FormPresentation::screenErrorText(int width, int height) const
{
    return QStringLiteral("%1: %2x%3\n\n%4: %5x%6")
        .arg(messages_.message(kCurrentResolutionEntry))
        .arg(width)
        .arg(height)
        .arg(messages_.message(kMinimumResolutionEntry))
        .arg(kMinimumWidth)
        .arg(kMinimumHeight);
}

void FormPresentation::placeLabels()
{
    // Labels are stacked upwards from the bottom margin, each needing the final height of the one
    // below. With the 494-pixel picture the version label ends at 454.
    for (QLabel* label : {LabelVersion, labelLegalNotice_, labelCompany_})
        label->adjustSize();
    const int bottom = height() - kMargin;
    LabelVersion->move(kMargin, bottom - LabelVersion->height());
    labelCompany_->move(kMargin, LabelVersion->y() - labelCompany_->height());
    labelLegalNotice_->move(kMargin, labelCompany_->y() - labelLegalNotice_->height());
}

void FormPresentation::unload()
{
    TimerTimeOut.stop();
    hide();
    if (!loaded_)
        return;
    // Cleared before the signal, so a slot that calls unload() again does not cause a second
    // unloaded().
    loaded_ = false;
    emit unloaded();
}

void FormPresentation::startLogoZelvarkManager(int /*pausa*/)
{
    const FadePump& pump = transparence_.pump();
    // Made invisible before it is shown, so the window does not flash up opaque ahead of the fade.
    transparence_.setFormAlpha(*this, 0);
    show();
    raise();
    pump.runPending();
    if (transparence_.canFade())
        fadeIn();
    // A key or click handled while events were pumped has already unloaded the window; the
    // fade-out state is then left alone.
    if (!loaded_)
        return;
    transparence_.setFormAlpha(*this, 255);
    currentAlpha_ = 255;
    targetAlpha_ = 0;
    fadeOutBegun_ = false;
    // Sets the interval only; the owner starts the timer.
    TimerTimeOut.setInterval(kFirstTick);
}

void FormPresentation::fadeIn()
{
    const FadePump& pump = transparence_.pump();
    for (int alpha = 0; alpha < 256 && loaded_; alpha += kFadeInStep) {
        transparence_.setFormAlpha(*this, alpha);
        pump.runPending();
        pump.pause(kFadeInPause);
    }
}

void FormPresentation::showModal()
{
    if (!load())
        return;
    // A finished fade-out leaves the window at alpha 0, so it has to be made opaque again.
    transparence_.setFormAlpha(*this, 255);
    // Qt applies a changed modality only when the window is next shown, so this comes before
    // show().
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
    QEventLoop loop;
    connect(this, &FormPresentation::unloaded, &loop, &QEventLoop::quit);
    const platform::NestedWaits::Loop wait(platform::NestedWaits::For::Answer);
    loop.exec();
    setWindowModality(Qt::NonModal);
}

void FormPresentation::onTimerTimeOut()
{
    if (!fadeOutBegun_ && !transparence_.canFade()) {
        unload();
        return;
    }
    if (!fadeOutBegun_) {
        TimerTimeOut.stop();
        TimerTimeOut.setInterval(kFadeOutTick);
        fadeOutBegun_ = true;
        currentAlpha_ = 255;
        stepAlpha_ = kFadeOutStep;
        targetAlpha_ = 0;
        TimerTimeOut.start();
        return;
    }
    // From 255 in steps of -3, the 85th tick applies 3 and brings currentAlpha_ to 0, which ends
    // the fade after about 850 ms.
    transparence_.setFormAlpha(*this, currentAlpha_);
    currentAlpha_ += stepAlpha_;
    if (currentAlpha_ > targetAlpha_)
        return;
    TimerTimeOut.stop();
    transparence_.setFormAlpha(*this, 0);
    unload();
}

// A close from outside (the end closes the modal window that stands) ends the about box's
// showing, which would otherwise go on without a window to end it.
void FormPresentation::closeEvent(QCloseEvent* event)
{
    unload();
    QWidget::closeEvent(event);
}

void FormPresentation::keyPressEvent(QKeyEvent* /*event*/)
{
    unload();
}

void FormPresentation::mousePressEvent(QMouseEvent* /*event*/)
{
    unload();
}

void FormPresentation::paintEvent(QPaintEvent* /*event*/)
{
    // Drawn unscaled from the origin, so the pixels line up with the mask cut from the same
    // picture.
    QPainter painter(this);
    painter.drawImage(0, 0, picture_);
}

}  // namespace shell
