/*
 * Shows the alert settings as a page of the options and writes them back. restore fills the
 * controls from the settings, the click handlers keep dependent controls enabled or greyed, and
 * apply reads everything back, correcting times that lie outside their limits. acceptsTimes
 * belongs before apply, because apply takes unreadable text as 0 without complaint. Multiple
 * alarms depend on the alert being on with its window or its AlertBox, and several handlers work
 * together to keep that rule.
 */
#include "manager/alarms/options/AlertTab.h"

#include "manager/alarms/options/NamedControl.h"
#include "manager/alarms/options/BackColor.h"
#include "manager/shell/common/DecimalText.h"
#include "manager/shell/common/HalfEven.h"
#include "manager/shell/settings/IniSettings.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace alarms {

namespace {

// A switched-on flag is stored as -1, while restore takes every value other than 0 as on.
constexpr std::int16_t kTrue = -1;

std::int16_t flag(bool on)
{
    return on ? kTrue : 0;
}

QLineEdit& numberBox(QWidget* parent, const char* name, const QString& text)
{
    QLineEdit& box = named(new QLineEdit(text, parent), name);
    box.setAlignment(Qt::AlignRight);
    box.setMaximumWidth(60);
    return box;
}

}  // namespace

// The controls are created as children of this page, so Qt deletes them with it. The seconds
// button is checked before the handlers are connected, which works because the unit label already
// starts out as "sec.".
AlertTab::AlertTab(QWidget* parent)
    : QWidget(parent),
      CheckEnableAlert(named(new QCheckBox(QStringLiteral("Enabled alert"), this), "CheckEnableAlert")),
      OptionUnitSeconds(named(new QRadioButton(QStringLiteral("seconds"), this), "OptionUnitTimeAlert0")),
      OptionUnitMinutes(named(new QRadioButton(QStringLiteral("minutes"), this), "OptionUnitTimeAlert1")),
      LabelAutomaticStop(named(new QLabel(QStringLiteral("Automatic stop after:"), this), "LabelAutomaticStop")),
      TextAutomaticTime(numberBox(this, "TextAutomaticTime", QStringLiteral("10"))),
      LabelUnitTimeAlert(named(new QLabel(QStringLiteral("sec."), this), "LabelUnitTimeAlert")),
      LabelMaxTime(named(new QLabel(QStringLiteral("(max. 30 min.)"), this), "LabelMaxTime")),
      CheckEnableAlertMsg(named(new QCheckBox(QStringLiteral("Enabled window"), this), "CheckEnableAlertMsg")),
      FrameAlertBox(named(new QGroupBox(QStringLiteral("AlertBox"), this), "FrameAlertBox")),
      CheckEnableAlertBox(named(new QCheckBox(QStringLiteral("Enabled"), this), "CheckEnableAlertBox")),
      CheckEnableAlertMultiple(named(new QCheckBox(QStringLiteral("Enabled"), this), "CheckEnableAlertMultiple")),
      LabelTitleMultiple(named(new QLabel(QStringLiteral("Threshold passed on all Zelvarks within"), this), "LabelTitleMultiple")),
      TextMultipleAlarm(numberBox(this, "TextMultipleAlarm", QStringLiteral("2"))),
      LabelMultipleAlarm(named(new QLabel(QStringLiteral("sec."), this), "LabelMultipleAlarm"))
{
    setObjectName(QStringLiteral("TabAlert"));
    OptionUnitSeconds.setChecked(true);
    buildLayout();
    connectHandlers();
}

// Adding a control to a group's layout makes that group its parent. Both unit buttons land in the
// same group, which is what makes them exclude each other.
void AlertTab::buildLayout()
{
    auto* stop = new QGroupBox(QStringLiteral("Automatic stop"), this);
    auto* stopGrid = new QGridLayout(stop);
    stopGrid->addWidget(&OptionUnitSeconds, 0, 0);
    stopGrid->addWidget(&OptionUnitMinutes, 1, 0);
    stopGrid->addWidget(&LabelAutomaticStop, 0, 1);
    stopGrid->addWidget(&TextAutomaticTime, 0, 2);
    stopGrid->addWidget(&LabelUnitTimeAlert, 0, 3);
    stopGrid->addWidget(&LabelMaxTime, 1, 1);
    auto* message = new QGroupBox(QStringLiteral("Alert message"), this);
    (new QVBoxLayout(message))->addWidget(&CheckEnableAlertMsg);
    alertBoxPlace_ = new QVBoxLayout(&FrameAlertBox);
    alertBoxPlace_->addWidget(&CheckEnableAlertBox);
    auto* multiple = new QGroupBox(QStringLiteral("Multiple Alarms"), this);
    auto* multipleRow = new QHBoxLayout;
    multipleRow->addWidget(&LabelTitleMultiple);
    multipleRow->addWidget(&TextMultipleAlarm);
    multipleRow->addWidget(&LabelMultipleAlarm);
    multipleRow->addStretch();
    auto* multipleLayout = new QVBoxLayout(multiple);
    multipleLayout->addWidget(&CheckEnableAlertMultiple);
    multipleLayout->addLayout(multipleRow);
    auto* layout = new QVBoxLayout(this);
    for (QWidget* part : std::initializer_list<QWidget*>{&CheckEnableAlert, stop, message, &FrameAlertBox, multiple})
        layout->addWidget(part);
    layout->addStretch();
}

void AlertTab::connectHandlers()
{
    for (QLineEdit* box : {&TextAutomaticTime, &TextMultipleAlarm})
        connect(box, &QLineEdit::textChanged, this, [box] {
            // The red mark set by acceptsTimes goes with the next edit of that box; other
            // background colours are left alone.
            if (BackColor::of(*box) == BackColor::kRed)
                BackColor::set(*box, BackColor::kWindowBackground);
        });
    connect(&CheckEnableAlert, &QCheckBox::toggled, this, [this] { CheckEnableAlert_Click(); });
    connect(&CheckEnableAlertMsg, &QCheckBox::toggled, this, [this] { CheckEnableAlertMsg_Click(); });
    connect(&CheckEnableAlertBox, &QCheckBox::toggled, this, [this] { CheckEnableAlertBox_Click(); });
    connect(&CheckEnableAlertMultiple, &QCheckBox::toggled, this, [this] { CheckEnableAlertMultiple_Click(); });
    // A change of unit fires toggled on both buttons, and the test lets just the one being
    // switched on set the label.
    connect(&OptionUnitSeconds, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionUnitTimeAlert_Click(0);
    });
    connect(&OptionUnitMinutes, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            OptionUnitTimeAlert_Click(1);
    });
}

void AlertTab::setAlertBoxPanel(QWidget* panel)
{
    // removeWidget merely takes the old panel out of the layout; it neither hides nor deletes it.
    // A null panel leaves the place empty.
    if (alertBoxPanel_)
        alertBoxPlace_->removeWidget(alertBoxPanel_);
    alertBoxPanel_ = panel;
    if (panel) {
        alertBoxPlace_->addWidget(panel);
        // A panel may arrive after the settings were restored, so it takes over the current state
        // here instead of waiting for the next click.
        panel->setEnabled(alertOn() && CheckEnableAlertBox.isChecked());
    }
}

bool AlertTab::alertOn() const
{
    return CheckEnableAlert.isChecked();
}

void AlertTab::CheckEnableAlert_Click()
{
    const bool on = alertOn();
    // This loop must come before the two calls below. It enables the multiple-alarms box along
    // with the rest, and CheckEnableAlertBox_Click then switches that box off again when neither
    // the window nor the AlertBox is checked. With the alert off, the controls are greyed but keep
    // their check marks.
    for (QWidget* control : std::initializer_list<QWidget*>{&CheckEnableAlertMsg, &CheckEnableAlertMultiple,
             &CheckEnableAlertBox, &OptionUnitSeconds, &OptionUnitMinutes, &TextAutomaticTime, &LabelAutomaticStop,
             &LabelUnitTimeAlert, &LabelMaxTime})
        control->setEnabled(on);
    CheckEnableAlertMultiple_Click();
    CheckEnableAlertBox_Click();
}

void AlertTab::CheckEnableAlertMultiple_Click()
{
    const bool on = alertOn() && CheckEnableAlertMultiple.isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{&LabelTitleMultiple, &TextMultipleAlarm, &LabelMultipleAlarm})
        control->setEnabled(on);
}

void AlertTab::switchOffMultiple()
{
    // If the box was checked, this fires its toggled handler, which greys the time field and
    // labels beside it.
    CheckEnableAlertMultiple.setChecked(false);
    CheckEnableAlertMultiple.setEnabled(false);
}

void AlertTab::CheckEnableAlertMsg_Click()
{
    // Multiple alarms need the window or the AlertBox. Unchecking the window therefore switches
    // them off only when the AlertBox is unchecked too; CheckEnableAlertBox_Click mirrors this.
    if (alertOn() && CheckEnableAlertMsg.isChecked()) {
        CheckEnableAlertMultiple.setEnabled(true);
        CheckEnableAlertMultiple_Click();
    } else if (alertOn() && !CheckEnableAlertBox.isChecked()) {
        switchOffMultiple();
    }
}

void AlertTab::CheckEnableAlertBox_Click()
{
    if (alertOn() && CheckEnableAlertBox.isChecked()) {
        CheckEnableAlertMultiple.setEnabled(true);
        CheckEnableAlertMultiple_Click();
    } else if (alertOn() && !CheckEnableAlertMsg.isChecked()) {
        switchOffMultiple();
    }
    // This stands outside the branches so that the panel is also greyed when the alert as a whole
    // is off.
    if (alertBoxPanel_)
        alertBoxPanel_->setEnabled(alertOn() && CheckEnableAlertBox.isChecked());
}

void AlertTab::OptionUnitTimeAlert_Click(int index)
{
    LabelUnitTimeAlert.setText(index == 1 ? QStringLiteral("min.") : QStringLiteral("sec."));
}

void AlertTab::restore(const shell::IniSettings& settings)
{
    // Each setChecked may fire a handler, so the order counts: unchecking the window or the
    // AlertBox can clear the multiple-alarms box, which is why its own value is restored after
    // them.
    CheckEnableAlert.setChecked(settings.alertEnabled != 0);
    CheckEnableAlertMsg.setChecked(settings.alertWindowEnabled != 0);
    CheckEnableAlertBox.setChecked(settings.alertBoxEnabled != 0);
    CheckEnableAlertMultiple.setChecked(settings.multipleAlarmsEnabled != 0);
    TextMultipleAlarm.setText(QString::number(settings.multipleAlarmsCount));
    showAutomaticStop(settings.alertStopSeconds);
    // toggled stays silent when a box already had the restored value, so the dependent controls
    // are brought in line here. A stored multiple-alarms flag is dropped at this point if the
    // alert is on without window and AlertBox.
    CheckEnableAlert_Click();
}

// Minutes are written with "." whatever the locale, as apply reads them.
void AlertTab::showAutomaticStop(std::int32_t seconds)
{
    // 59 is shown as "59" seconds and 90 as "1.5" minutes. Six significant digits are enough to
    // come back exactly: 100 is shown as "1.66667", which times 60 is 100.0002 and rounds to 100.
    const bool minutes = seconds >= 60;
    (minutes ? OptionUnitMinutes : OptionUnitSeconds).setChecked(true);
    TextAutomaticTime.setText(minutes ? QString::number(seconds / 60.0) : QString::number(seconds));
}

// An empty box counts as 0, which the limits then replace.
bool AlertTab::acceptsTimes()
{
    bool accepted = true;
    // Both boxes are tested even after the first has failed, so that every unreadable one turns
    // red in a single pass.
    for (QLineEdit* box : {&TextAutomaticTime, &TextMultipleAlarm}) {
        const bool number = box->text().trimmed().isEmpty() || shell::decimalValue(box->text()).has_value();
        if (!number)
            BackColor::set(*box, BackColor::kRed);
        accepted = accepted && number;
    }
    return accepted;
}

std::int32_t AlertTab::automaticStopSeconds()
{
    const double factor = OptionUnitMinutes.isChecked() ? 60.0 : 1.0;
    // Compared before any conversion, so that no typed size wraps around.
    const double seconds = shell::roundHalfEven(shell::decimalValue(TextAutomaticTime.text()).value_or(0) * factor);
    // Out-of-range times are replaced in the box as well as in the result, with the unit button
    // set to match, so the page shows what is stored. Text that cannot be read counts as 0.
    if (seconds < kShortestStop) {
        OptionUnitSeconds.setChecked(true);
        TextAutomaticTime.setText(QString::number(kShortestStop));
        return kShortestStop;
    }
    if (seconds > kLongestStop) {
        OptionUnitMinutes.setChecked(true);
        // The box shows the limit in minutes, while the returned value stays in seconds.
        TextAutomaticTime.setText(QString::number(kLongestStop / 60));
        return kLongestStop;
    }
    return static_cast<std::int32_t>(seconds);
}

std::int32_t AlertTab::multipleAlarmSeconds()
{
    const double seconds = shell::roundHalfEven(shell::decimalValue(TextMultipleAlarm.text()).value_or(0));
    // The range is tested after rounding, so 0.4 becomes 0 and is replaced by the default, just as
    // a negative number is; a number above the limit becomes the limit.
    if (seconds > 0 && seconds <= kLongestMultipleSeconds)
        return static_cast<std::int32_t>(seconds);
    const std::int32_t kept = seconds > 0 ? kLongestMultipleSeconds : kDefaultMultipleSeconds;
    TextMultipleAlarm.setText(QString::number(kept));
    return kept;
}

void AlertTab::apply(shell::IniSettings& settings)
{
    settings.alertEnabled = flag(CheckEnableAlert.isChecked());
    settings.alertWindowEnabled = flag(CheckEnableAlertMsg.isChecked());
    settings.multipleAlarmsEnabled = flag(CheckEnableAlertMultiple.isChecked());
    // Despite its name, this setting holds the time window in seconds. The call may also rewrite
    // the text box, as automaticStopSeconds does below.
    settings.multipleAlarmsCount = multipleAlarmSeconds();
    settings.alertBoxEnabled = flag(CheckEnableAlertBox.isChecked());
    settings.alertStopSeconds = automaticStopSeconds();
}

}  // namespace alarms
