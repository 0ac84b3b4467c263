/*
 * Shows a sample plotter with labels over and beside it, one label for each colour item from 1 up.
 * The constructor makes the widgets and labels once; build() then fills the plotter with sine
 * traces and places the labels, and restore() recolours everything from the settings. showColour()
 * tries a single colour in the preview without storing it. The item number of ColourItems indexes
 * the label and shadow arrays throughout, and a press on a label or on its shadow reports that
 * number through the callback.
 */
#include "manager/alarms/colours/ColourPreview.h"

#include "manager/alarms/colours/ColourItems.h"
#include "manager/alarms/colours/PreviewLabel.h"
#include "manager/alarms/colours/PreviewPicture.h"
#include "manager/shell/settings/DisplaySettings.h"
#include "manager/shell/windows/Twips.h"
#include "platform/OleColor.h"
#include "plotter/core/PlotterCore.h"
#include "plotter/widget/PlotterWidget.h"

#include <QCoreApplication>
#include <QShowEvent>

#include <cmath>

namespace alarms {

namespace {

using shell::twipsToPixels;

constexpr double kNamePoints = 9.75;
constexpr double kBannerPoints = 24;
constexpr double kScalePoints = 8.25;
constexpr std::int16_t kGridDivisionX = 6;
constexpr std::int16_t kGridDivisionY = 20;
constexpr std::int16_t kSubGridDivisionX = 5;
constexpr std::int16_t kGridDashDot = 2;
constexpr std::int16_t kSubGridDot = 0;
constexpr std::int32_t kWhite = shell::rgb(255, 255, 255);
constexpr std::int32_t kBlack = 0;
constexpr std::int32_t kEmptyBarColour = shell::rgb(192, 255, 192);
// One period spans about 16 samples.
constexpr double kSineStep = 3.1425 / 8;
constexpr float kSineAmplitude = 4;

// The order matches items 15 to 17, so one loop index chooses both caption and item.
const std::array<const char*, 3> kBanners{"Info message", "Error message", "ALERT message"};
const QString kTimeSample = QStringLiteral("16:38:01.1") + QString(23, u' ') + QStringLiteral("16:38:05.5");
const QString kScaleSample = QStringLiteral("1 mm/s");

std::uint32_t colorRef(std::int32_t oleColour)
{
    return platform::OleColor::toColorRef(static_cast<std::uint32_t>(oleColour));
}

}  // namespace

ColourPreview::ColourPreview(QWidget& parent, std::function<void(int item)> onLabelPressed)
    : onLabelPressed_(std::move(onLabelPressed)),
      picture_(new PreviewPicture("PicturePlotter", &parent)),
      plotter_(new plotter::PlotterWidget(picture_))
{
    picture_->setFixedSize(twipsToPixels(kPictureWidthTwips), twipsToPixels(kPictureHeightTwips));
    plotter_->setObjectName(QStringLiteral("PlotterOptions"));
    // The plotter starts to the right of a strip of the picture that stays free for the trace name
    // labels.
    plotter_->setGeometry(twipsToPixels(kStripWidthTwips), 0,
        twipsToPixels(kPictureWidthTwips - kStripWidthTwips), twipsToPixels(kPictureHeightTwips));
    // The control's first show resets the empty bar: it is sent now, as the dialog loads
    // hidden, so that the bar set up afterwards survives the dialog's first show.
    QShowEvent created;
    QCoreApplication::sendEvent(plotter_, &created);
    plotter_->takeSize();
    makeLabels();
}

plotter::PlotterCore& ColourPreview::plotter() const
{
    return plotter_->core();
}

PreviewLabel& ColourPreview::label(int index) const
{
    return *labels_.at(static_cast<std::size_t>(index));
}

PreviewLabel& ColourPreview::whiteShadow(int index) const
{
    return *whiteShadows_.at(static_cast<std::size_t>(index));
}

PreviewLabel& ColourPreview::blackShadow(int index) const
{
    return *blackShadows_.at(static_cast<std::size_t>(index));
}

void ColourPreview::makeLabels()
{
    const QStringList items = ColourItems::texts();
    for (int k = 0; k < kTraces; ++k) {
        // The kind is the part between the quotes: 'Trace and label "NORTH"' gives NORTH. The
        // quotes in the list texts are therefore needed here.
        const QString kind = items.at(ColourItems::kFirstTrace + k).section(u'"', 1, 1);
        makeLabel(ColourItems::kFirstTrace + k, kind, kNamePoints, *picture_);
    }
    // The background has no visible sample, but restore() and showColour() look up a label for
    // item 14 as well, so a hidden one is kept.
    makeLabel(ColourItems::kBackground, QStringLiteral("plotter (index: 14)"), kNamePoints, *picture_)->hide();
    for (int m = 0; m < 3; ++m) {
        const int index = ColourItems::kInfo + m;
        const PreviewLabel& banner = *makeLabel(index, QString::fromLatin1(kBanners[m]), kBannerPoints, *plotter_);
        // Black has to be made before white: only the making of a white shadow pushes an existing
        // black one beneath it.
        blackShadows_[static_cast<std::size_t>(index)] = makeShadow(index, banner, kBlack);
        whiteShadows_[static_cast<std::size_t>(index)] = makeShadow(index, banner, kWhite);
    }
    const PreviewLabel& time = *makeLabel(ColourItems::kTimeMarker, kTimeSample, kNamePoints, *plotter_);
    // The time and scale labels get no black shadow, so their places in blackShadows_ stay null
    // and are tested before use.
    whiteShadows_[ColourItems::kTimeMarker] = makeShadow(ColourItems::kTimeMarker, time, kWhite);
    for (int k = 0; k < kTraces; ++k) {
        const int index = ColourItems::kFirstScale + k;
        const PreviewLabel& scale = *makeLabel(index, kScaleSample, kScalePoints, *plotter_);
        whiteShadows_[static_cast<std::size_t>(index)] = makeShadow(index, scale, kWhite);
    }
}

PreviewLabel* ColourPreview::makeLabel(int index, const QString& text, double pointSize, QWidget& parent)
{
    auto* label = new PreviewLabel(text, pointSize, &parent);
    label->setObjectName(QStringLiteral("LabelInfoMessage%1").arg(index));
    QObject::connect(label, &PreviewLabel::pressed, label, [this, index] { onLabelPressed_(index); });
    // Stored before any shadow is made, because makeShadow() stacks the shadow under the label
    // found here.
    labels_[static_cast<std::size_t>(index)] = label;
    return label;
}

// Under its label, whatever was made after it.
PreviewLabel* ColourPreview::makeShadow(int index, const PreviewLabel& label, std::int32_t colour)
{
    auto* shadow = new PreviewLabel(label.text(), label.font().pointSizeF(), label.parentWidget());
    shadow->setObjectName(
        QStringLiteral("%1%2").arg(colour == kWhite ? QStringLiteral("LabelbackMessage") : QStringLiteral("Labelback2Message")).arg(index));
    shadow->setForeColor(colour);
    // Stacking works among children of one parent, which is why the shadow shares the label's
    // parent. From the bottom up a banner ends as black, white, label.
    shadow->stackUnder(labels_[static_cast<std::size_t>(index)]);
    if (colour == kWhite && blackShadows_[static_cast<std::size_t>(index)])
        blackShadows_[static_cast<std::size_t>(index)]->stackUnder(shadow);
    // Where a shadow shows beyond its label, a press still chooses the same item.
    QObject::connect(shadow, &PreviewLabel::pressed, shadow, [this, index] { onLabelPressed_(index); });
    return shadow;
}

void ColourPreview::build(const shell::DisplaySettings& display)
{
    // The traces must exist before the labels are placed, since the name and scale labels take
    // their heights from the trace baselines.
    setUpPlotter(display);
    addTraces(display);
    plotter::PlotterCore& core = plotter();
    core.setShowTraceLabels(false);
    core.setEmptyBarTransparent(false);
    core.setEmptyBarColor(colorRef(kEmptyBarColour));
    core.Redraw();
    placeNameAndScaleLabels(display);
    placeBanners();
    placeTimeLabel();
}

void ColourPreview::setUpPlotter(const shell::DisplaySettings& display)
{
    plotter::PlotterCore& core = plotter();
    // Old traces and objects go first, so a second build() does not add to the former ones. The
    // labels come from the constructor and are only moved and recoloured.
    core.DeleteTraces();
    core.DeleteObjects();
    core.setBorderStyle(0);
    setBackground(display.part1.backgroundColour);
    core.setGridDivisionX(kGridDivisionX);
    core.setGridDivisionY(kGridDivisionY);
    core.setGridStyle(kGridDashDot);
    core.setGridColor(colorRef(display.part2.colour4186));
    core.setSubGridColor(colorRef(display.part2.colour4186));
    core.setSubGridStyle(kSubGridDot);
    core.setSubGridDivisionX(kSubGridDivisionX);
    core.setTraceAutoPosition(true);
}

// Until the first restore the traces wear their label colours.
void ColourPreview::addTraces(const shell::DisplaySettings& display)
{
    std::array<float, kSamples> sine{};
    // Every trace gets this same wave. At sample 4 the angle is about 1.571, a quarter period, so
    // the value is close to the full amplitude of 4.
    for (int i = 0; i < kSamples; ++i)
        sine[static_cast<std::size_t>(i)] = kSineAmplitude * static_cast<float>(std::sin(i * kSineStep));
    plotter::PlotterCore& core = plotter();
    for (std::int16_t k = 0; k < kTraces; ++k) {
        core.AddTrace(kSamplesForPage);
        core.setTraceColor(k, colorRef(display.part2.traceLabelColours[k]));
        core.AddSamples(k, sine);
        // The names are taken from the even places of the list: trace 0 uses entry 0, trace 12
        // entry 24.
        core.setTraceLabelText(k, display.channelNames[static_cast<std::size_t>(2 * k)]);
        core.setTraceLabelOpacity(k, 0);
        core.setTraceVisible(k, true);
    }
}

// Trace 12 - k lies as far from the bottom as trace k from the top: the name labels read from
// the top in the order of the traces.
void ColourPreview::placeNameAndScaleLabels(const shell::DisplaySettings& display)
{
    for (int k = 0; k < kTraces; ++k) {
        PreviewLabel& name = label(ColourItems::kFirstTrace + k);
        name.setText(display.channelNames[static_cast<std::size_t>(2 * k)]);
        // The name from the settings may be longer or shorter than the caption the label was made
        // with, and its height is needed for centring below.
        name.adjustSize();
        name.setForeColor(display.part2.traceLabelColours[k]);
        name.move(twipsToPixels(kNameLeftTwips), topOnBaseline(kTraces - 1 - k, name.height()));
        const int scale = ColourItems::kFirstScale + k;
        label(scale).setForeColor(display.part2.amplitudeLabelColours[k]);
        // Scale labels are children of the plotter, so 0 is the plotter's left edge, while the
        // name labels are placed within the picture.
        placeWithShadows(scale, 0, topOnBaseline(kTraces - 1 - k, label(scale).height()));
    }
}

void ColourPreview::placeBanners()
{
    const int height = picture_->height();
    for (int m = 0; m < 3; ++m) {
        const PreviewLabel& banner = label(ColourItems::kInfo + m);
        // The banners are centred at one, two and three quarters of the height. With a picture of
        // 400 pixels and a banner of 40, the tops are 80, 180 and 280.
        const int top = static_cast<int>(std::lround((m + 1) * 0.25 * height - banner.height() / 2.0));
        placeWithShadows(ColourItems::kInfo + m, plotter_->width() / 2 - banner.width() / 2, top);
    }
}

void ColourPreview::placeTimeLabel()
{
    const PreviewLabel& time = label(ColourItems::kTimeMarker);
    // The time sample starts to the right of the scale labels, with the first one's width standing
    // for all since they share text and size, and rests on the bottom edge.
    placeWithShadows(ColourItems::kTimeMarker, label(ColourItems::kFirstScale).width() + twipsToPixels(kTimeGapTwips),
        picture_->height() - time.height());
}

void ColourPreview::placeWithShadows(int index, int left, int top)
{
    label(index).move(left, top);
    const int white = twipsToPixels(kWhiteShadowTwips);
    // Each index placed this way needs a white shadow; the name labels and the background have
    // none and must not be passed.
    whiteShadow(index).move(left + white, top + white);
    if (PreviewLabel* black = blackShadows_[static_cast<std::size_t>(index)]) {
        const int offset = twipsToPixels(kBlackShadowTwips);
        black->move(left + offset, top + offset);
    }
}

int ColourPreview::topOnBaseline(int trace, int height) const
{
    const double baseline = plotter().TraceBaselinePosition(static_cast<std::int16_t>(trace));
    // The baseline is a fraction of the height: 0.5 in a picture of 400 pixels puts a label 20
    // high at 190, centred on its trace.
    return static_cast<int>(std::lround(baseline * picture_->height() - height / 2.0));
}

void ColourPreview::restore(const shell::DisplaySettings& display)
{
    setBackground(display.part1.backgroundColour);
    plotter::PlotterCore& core = plotter();
    for (std::int16_t k = 0; k < kTraces; ++k) {
        // The trace colour now replaces the label colours that addTraces() put on the traces.
        const std::uint32_t colour = colorRef(display.part1.traceColours[k]);
        core.setTraceColor(k, colour);
        core.setTraceLabelColor(k, colour);
    }
    core.Redraw();
    // The loop starts at 1 because item 0 has no label.
    for (int item = ColourItems::kFirstTrace; item < ColourItems::kCount; ++item)
        label(item).setForeColor(ColourItems::stored(display, item));
}

void ColourPreview::showColour(int item, std::int32_t colour)
{
    if (item == ColourItems::kBackground) {
        setBackground(colour);
    } else if (ColourItems::isTrace(item)) {
        // Trace item 3 recolours trace 2. The other items apart from the background change only
        // their label.
        plotter().setTraceColor(static_cast<std::int16_t>(item - ColourItems::kFirstTrace), colorRef(colour));
        plotter().Redraw();
    }
    // The item must be 1 to 31, as a label is looked up for whatever number arrives.
    label(item).setForeColor(colour);
    repaintPlotterLabels();
}

void ColourPreview::setBackground(std::int32_t colour)
{
    plotter().setBackColor(colorRef(colour));
    // The picture takes the same colour so that the strip beside the plotter matches it. It is
    // given the OLE value, the plotter core a converted one.
    picture_->setBackColor(colour);
}

void ColourPreview::repaintPlotterLabels()
{
    // Items from 15 up are the labels lying on the plotter, repainted with their shadows after the
    // plotter changed beneath them. The trace names stand outside it and are left out.
    for (int item = ColourItems::kInfo; item < ColourItems::kCount; ++item) {
        label(item).update();
        whiteShadow(item).update();
        if (PreviewLabel* black = blackShadows_[static_cast<std::size_t>(item)])
            black->update();
    }
}

}  // namespace alarms
