/*
 * Builds and lays out the legend's label rows and keeps their counters and thresholds up to date.
 * loadRows must run first: it makes the labels and measures the counter columns that fitRow later
 * shifts. resizeZoom then fills in names, levels, colours and places from the configuration and
 * the engine. Each later change of a counter or level ends in fitRow, which keeps the texts of the
 * row apart. All modules write to the same rows.
 */
#include "manager/devicewindow/alarms/AlarmLegend.h"

#include "manager/devicewindow/alarms/AlarmColours.h"
#include "manager/devicewindow/binding/WindowEnginePort.h"
#include "manager/devicewindow/window/WindowFrame.h"
#include "manager/shell/common/CommonFunctions.h"
#include "manager/shell/ports/SetAlarmPort.h"
#include "manager/shell/settings/DeviceConfig.h"
#include "manager/shell/windows/Twips.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <algorithm>
#include <cmath>

namespace devicewindow {

namespace {

constexpr int kFrameWidth = 3700;
constexpr int kFrameLeft = 100;
constexpr int kFrameTop = 100;
// The gap between the counters, 200 / 2.2 twips.
constexpr double kCounterGap = 200.0 / 2.2;
// The gap between a row's name and its level.
constexpr int kNameGap = 20;
// Millimetres per second of one count of a high-gain channel.
constexpr double kMillimetresPerCount = 0.000036406;
// Levels of channels from 3 on are multiplied by the low-gain factor in thresholdOf.
constexpr int kFirstLowGainChannel = 3;

int twipsToPixels(double twips)
{
    return static_cast<int>(std::lround(twips / shell::kTwipsPerPixel));
}

int widthTwips(const QLabel& label)
{
    return shell::pixelsToTwips(label.width());
}

int leftTwips(const QLabel& label)
{
    return shell::pixelsToTwips(label.x());
}

void moveTwips(QLabel& label, double left, double top)
{
    label.move(static_cast<int>(std::lround(left / shell::kTwipsPerPixel)),
        static_cast<int>(std::lround(top / shell::kTwipsPerPixel)));
}

void setForeground(QLabel& label, std::uint32_t colour)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, alarmColour(colour));
    label.setPalette(palette);
}

}  // namespace

AlarmLegend::AlarmLegend(QWidget& frameAlarm, WindowEnginePort& engine, const shell::SetAlarmPort& setAlarm,
    std::function<shell::DeviceConfig&()> config, const AlarmRows& rows)
    : engine_(engine)
    , setAlarm_(setAlarm)
    , config_(std::move(config))
    , rowsGeometry_(rows)
    , frame_(new QGroupBox(&frameAlarm))
{
    // The frame belongs to its Qt parent and the labels to the frame, so the raw pointers kept
    // here need no delete.
    frame_->setObjectName(QStringLiteral("FrameZoom"));
    WindowFrame::place(*frame_, kFrameLeft, kFrameTop, kFrameWidth, 0);
}

QLabel& AlarmLegend::makeLabel(const QString& name, int index)
{
    auto* label = new QLabel(frame_);
    // Index 0 keeps the plain name and the others get a suffix, as in LabelTrace and LabelTrace_2.
    label->setObjectName(index == 0 ? name : name + u'_' + QString::number(index));
    label->setAttribute(Qt::WA_TranslucentBackground);
    return *label;
}

void AlarmLegend::loadRows()
{
    Row templ{&makeLabel(QStringLiteral("LabelTrace"), 0), &makeLabel(QStringLiteral("LabelAlarmSoglia"), 0),
        &makeLabel(QStringLiteral("LabelAlarmPart"), 0), &makeLabel(QStringLiteral("LabelSlash"), 0),
        &makeLabel(QStringLiteral("LabelAlarmTotal"), 0)};
    const int frameWidth = shell::pixelsToTwips(frame_->width());
    // The counters are placed from right to left, each measured with four digits so that its
    // column has room for them. The later change to "0" does not resize the labels, so the
    // measured places stay.
    templ.total->setText(QStringLiteral("0000"));
    templ.total->adjustSize();
    moveTwips(*templ.total, frameWidth - (kCounterGap + widthTwips(*templ.total)), 0);
    templ.total->setToolTip(QStringLiteral("Total alarms"));
    templ.slash->setText(QStringLiteral("/"));
    templ.slash->adjustSize();
    moveTwips(*templ.slash, leftTwips(*templ.total) - widthTwips(*templ.slash) - kCounterGap, 0);
    templ.part->setText(QStringLiteral("0000"));
    templ.part->adjustSize();
    templ.part->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    moveTwips(*templ.part, leftTwips(*templ.slash) - widthTwips(*templ.part) - kCounterGap, 0);
    templ.part->setToolTip(QStringLiteral("Partial alarms (last minute)"));
    moveTwips(*templ.trace, 100, 0);
    moveTwips(*templ.threshold, leftTwips(*templ.trace), 0);
    templ.threshold->setText(QStringLiteral("( mm/s)"));
    templ.total->setText(QStringLiteral("0"));
    templ.part->setText(QStringLiteral("0"));
    templ.part->hide();
    rows_[0] = templ;
    // QRect::right() is the last pixel inside the rectangle, hence the 1. These three columns are
    // taken from row 0 and serve all rows in fitRow, so the copies below must have the same
    // geometry.
    partRight_ = templ.part->geometry().right() + 1;
    slashLeft_ = templ.slash->x();
    totalLeft_ = templ.total->x();
    for (int c = 1; c < AlarmRows::kAlarmChannels; ++c) {
        Row row{&makeLabel(QStringLiteral("LabelTrace"), c), &makeLabel(QStringLiteral("LabelAlarmSoglia"), c),
            &makeLabel(QStringLiteral("LabelAlarmPart"), c), &makeLabel(QStringLiteral("LabelSlash"), c),
            &makeLabel(QStringLiteral("LabelAlarmTotal"), c)};
        const std::array<std::pair<QLabel*, QLabel*>, 5> copies{{{row.trace, templ.trace},
            {row.threshold, templ.threshold}, {row.part, templ.part}, {row.slash, templ.slash}, {row.total, templ.total}}};
        for (const auto& [label, from] : copies) {
            label->setText(from->text());
            label->setToolTip(from->toolTip());
            label->setAlignment(from->alignment());
            label->setGeometry(from->geometry());
            label->hide();
        }
        rows_[static_cast<std::size_t>(c)] = row;
    }
}

void AlarmLegend::setCaption(const QString& caption)
{
    frame_->setTitle(caption);
}

void AlarmLegend::zeroCounters()
{
    for (int c = 0; c < AlarmRows::kAlarmChannels; ++c) {
        const Row& r = row(c);
        r.part->setText(QStringLiteral("0"));
        r.total->setText(QStringLiteral("0"));
        // fitRow reckons with the total's present width, so the label is resized first.
        r.total->adjustSize();
        fitRow(c);
    }
}

void AlarmLegend::addToTotal(int channel, double total)
{
    QLabel& label = *row(channel).total;
    // The label's text is itself the running total: "12" and 3 give "15".
    label.setText(QString::number(label.text().toDouble() + total));
    label.adjustSize();
    fitRow(channel);
}

void AlarmLegend::setPart(int channel, double count)
{
    QLabel& label = *row(channel).part;
    // The label keeps its width; its text is right-aligned, and fitRow measures the digits
    // themselves.
    label.setText(QString::number(count));
    fitRow(channel);
}

void AlarmLegend::placeModuleCaption(int module, int modules, float top)
{
    // Makes every caption up to the wanted one, so that a module number is also its place in the
    // list.
    while (static_cast<int>(moduleLabels_.size()) <= module) {
        const int index = static_cast<int>(moduleLabels_.size());
        moduleLabels_.push_back(&makeLabel(QStringLiteral("LabelModule"), index));
    }
    QLabel& label = *moduleLabels_[static_cast<std::size_t>(module)];
    label.setText(modules < 2 ? QStringLiteral(" ")
                              : QStringLiteral("Zelvark #") + QStringLiteral("%1").arg(module + 1, 2, 10, QLatin1Char('0')));
    label.adjustSize();
    moveTwips(label, (shell::pixelsToTwips(frame_->width()) - widthTwips(label)) / 2.0, top);
    label.show();
}

void AlarmLegend::forEachAlarmChannel(const std::function<void(int module, int channel)>& step) const
{
    const std::int32_t modules = engine_.activeModules();
    for (int m = 0; m < modules; ++m) {
        // Bit c of the mask stands for channel c: a mask of 5 gives channels 0 and 2. The mask is
        // asked with modules counted from 0, whereas getAlarmLevel and getCurrentAlarms are given
        // m + 1.
        for (int c = 0; c < AlarmRows::kAlarmChannels; ++c)
            if ((engine_.getAlarmMask(static_cast<std::int16_t>(m)) & (1 << c)) != 0)
                step(m, c);
    }
}

double AlarmLegend::thresholdOf(std::int32_t level, int channel) const
{
    // The product is in mm/s and is divided by 1000 at the end. Level 10000 on channel 0 gives
    // 0.36406 mm/s, returned as 0.00036406 m/s.
    double millimetres = level * kMillimetresPerCount;
    if (channel >= kFirstLowGainChannel)
        millimetres *= setAlarm_.getKLowGain();
    return millimetres / 1000;
}

QString AlarmLegend::thresholdCaption(double metresPerSecond)
{
    return u'(' + shell::formatWithPrefix(static_cast<float>(metresPerSecond), 1) + QStringLiteral("m/s)");
}

void AlarmLegend::colourRow(const Row& row, int channel) const
{
    const auto colour = static_cast<std::uint32_t>(config_().block2.display.traceColours[channel]);
    for (QLabel* label : {row.trace, row.threshold, row.part, row.slash, row.total}) {
        setForeground(*label, colour);
        // Undoes the hiding done by loadRows, or by resizeZoom while the channel was inactive.
        label->show();
    }
}

void AlarmLegend::placeRow(const Row& row, float top) const
{
    for (QLabel* label : {row.trace, row.threshold, row.part, row.slash, row.total})
        moveTwips(*label, leftTwips(*label), top);
    // The level stands right behind the name, so the name label must already have the size of its
    // text.
    moveTwips(*row.threshold, leftTwips(*row.trace) + widthTwips(*row.trace) + kNameGap, top);
}

// Callers resize the level and total labels to their texts first, because their widths enter the
// sums here.
void AlarmLegend::fitRow(int channel)
{
    const QString& name = names_[static_cast<std::size_t>(channel)];
    // A name is set only by resizeZoom; before that there is no layout to fit.
    if (name.isEmpty())
        return;
    const Row& r = row(channel);
    const auto showName = [&r](const QString& text) {
        r.trace->setText(text);
        r.trace->adjustSize();
        r.threshold->move(r.trace->geometry().right() + 1 + twipsToPixels(kNameGap), r.threshold->y());
    };
    // An earlier call may have shortened the name, so each call starts again from the full one.
    showName(name);
    const int gap = twipsToPixels(kCounterGap);
    const int partInk = QFontMetrics(r.part->font()).horizontalAdvance(r.part->text());
    // How far the counters must move right to leave a gap between the level and the first digit of
    // the part counter. With the level ending at 200, a gap of 6, the column edge at 220 and
    // digits 24 wide, this is 206 - 196 = 10 pixels. A negative result means they already stand
    // clear.
    const int wanted = r.threshold->geometry().right() + 1 + gap - (partRight_ - partInk);
    // The total keeps the columns' margin to the legend's edge.
    const int room = std::max(0, frame_->width() - gap - (totalLeft_ + r.total->width()));
    // The counters move only as far as the frame allows, and the name gives up the rest: with 10
    // wanted and room for 8, they move 8 pixels and the name is cut by 2.
    const int shift = std::clamp(wanted, 0, room);
    if (wanted > room) {
        const QFontMetrics metrics(r.trace->font());
        showName(metrics.elidedText(name, Qt::ElideRight, metrics.horizontalAdvance(name) - (wanted - room)));
    }
    // The tool tip carries the full name only while the row shows a shortened one.
    r.trace->setToolTip(wanted > room ? name : QString());
    // The column is kept by its right edge, so the label's width is taken off to get its left
    // edge.
    r.part->move(partRight_ + shift - r.part->width(), r.part->y());
    r.slash->move(slashLeft_ + shift, r.slash->y());
    r.total->move(totalLeft_ + shift, r.total->y());
}

// Asks the frame's style where the contents would lie at the given height, without resizing the
// frame itself.
QRect AlarmLegend::titledContents(int height) const
{
    QStyleOptionGroupBox option;
    option.initFrom(frame_);
    option.rect.setHeight(height);
    // Every title is one line of the frame's font: the clock's caption comes with a recording.
    option.text = QStringLiteral(" ");
    option.textAlignment = frame_->alignment();
    option.lineWidth = 1;
    option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return frame_->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, frame_);
}

int AlarmLegend::rowHeightTwips() const
{
    const QLabel* name = rows_[0].trace;
    // Before loadRows there is no label to measure, and the height counts as 0.
    return name ? shell::pixelsToTwips(name->sizeHint().height()) : 0;
}

int AlarmLegend::leastHeight() const
{
    constexpr int kProbeHeight = 1000;
    const QRect contents = titledContents(kProbeHeight);
    // The probe's last pixel is 999. Contents from 18 to 990 leave 9 pixels below, so title and
    // borders take 27 pixels, to which one row is added.
    const int below = kProbeHeight - 1 - contents.bottom();
    return shell::pixelsToTwips(contents.top() + below) + rowHeightTwips();
}

void AlarmLegend::resizeZoom()
{
    const shell::DeviceConfig& config = config_();
    const std::int32_t modules = engine_.activeModules();
    const QRect contents = titledContents(frame_->height());
    const auto titleBottom = static_cast<float>(shell::pixelsToTwips(contents.top()));
    const auto rowHeight = static_cast<float>(rowHeightTwips());
    const float lastTop = static_cast<float>(shell::pixelsToTwips(contents.bottom() + 1)) - rowHeight;
    for (int m = 0; m < modules; ++m) {
        int line = 0;
        float nextTop = titleBottom;
        for (int c = 0; c < AlarmRows::kAlarmChannels; ++c) {
            const Row& row = rows_[static_cast<std::size_t>(c)];
            if (!engine_.getAlarmActiveChannel(static_cast<std::int16_t>(m), static_cast<std::int16_t>(c))) {
                for (QLabel* label : {row.trace, row.threshold, row.part, row.slash, row.total})
                    label->hide();
                continue;
            }
            // The names come in pairs: channel 2 is written from entries 4 and 5. The full text is
            // kept for fitRow, which may shorten the one on the label.
            names_[static_cast<std::size_t>(c)] = config.channelNames[2 * c] + QStringLiteral(" - ") + config.channelNames[2 * c + 1] + u':';
            row.trace->setText(names_[static_cast<std::size_t>(c)]);
            row.trace->adjustSize();
            const std::int32_t level = engine_.getAlarmLevel(static_cast<std::int16_t>(m + 1), static_cast<std::int16_t>(c));
            row.threshold->setText(thresholdCaption(thresholdOf(level, c)));
            row.threshold->adjustSize();
            row.slash->setText(QStringLiteral("/"));
            colourRow(row, c);
            if (AlarmRows::isModule(m) && line < AlarmRows::kChannelRows) {
                // The module's top and the line's offset give the wanted place. A channel beyond
                // the last line still gets its texts and colour but is not placed.
                const float onLine = rowsGeometry_.moduleRowTop[static_cast<std::size_t>(m)]
                    + rowsGeometry_.channelRowOffset[static_cast<std::size_t>(line)];
                // The outer max comes last, so not overlapping the title or the row above wins
                // over staying within the contents. With the title ending at 300, rows 200 high
                // and lines at 250 and 400, the tops become 300 and 500.
                const float top = std::max(nextTop, std::min(onLine, lastTop));
                placeRow(row, top);
                fitRow(c);
                nextTop = top + rowHeight;
            }
            ++line;
        }
    }
}

void AlarmLegend::updateAlarmCounters()
{
    forEachAlarmChannel([this](int m, int c) {
        const std::int32_t n = engine_.getCurrentAlarms(static_cast<std::int16_t>(m + 1));
        // The same count given twice sets the part counter to 0 and the total to n.
        updateSingleAlarm(static_cast<std::int16_t>(m), static_cast<std::int16_t>(c), n, n);
    });
    updateThresholdLabels();
}

void AlarmLegend::updateSingleAlarm(std::int16_t, std::int16_t channel, std::int32_t newEvent, std::int32_t oldEvent)
{
    // The channel is an index into the rows, so one outside the range is dropped here.
    if (!AlarmRows::isAlarmChannel(channel))
        return;
    const Row& r = row(channel);
    // New 15 and old 12 show a part of 3 and a total of 12.
    r.part->setText(QString::number(newEvent - oldEvent));
    r.total->setText(QString::number(oldEvent));
    r.total->adjustSize();
    fitRow(channel);
}

void AlarmLegend::updateThresholdLabels()
{
    forEachAlarmChannel([this](int m, int c) {
        const std::int32_t level = engine_.getAlarmLevel(static_cast<std::int16_t>(m + 1), static_cast<std::int16_t>(c));
        QLabel& label = *row(c).threshold;
        label.setText(thresholdCaption(thresholdOf(level, c)));
        label.adjustSize();
        fitRow(c);
    });
}

// The place of a channel among those set in the module's mask, counted from 0. With channels 0, 1
// and 3 in the mask, channel 3 gives 2. A channel not in the mask gets the place of the nearest
// one set below it, or 0 when there is none.
std::int16_t AlarmLegend::mask2Order(std::int16_t module, std::int16_t channel) const
{
    int k = 0;
    for (int j = 0; j <= channel; ++j)
        if ((engine_.getAlarmMask(module) & (1 << j)) != 0)
            ++k;
    return static_cast<std::int16_t>(k > 0 ? k - 1 : 0);
}

}  // namespace devicewindow
