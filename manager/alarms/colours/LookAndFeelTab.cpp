/*
 * Lets the user choose a colour item and give it a colour from the palette, which the preview then
 * shows. The current row of the item list is the item number and holds the choice: a press on a
 * preview label or the plotter box just moves that row, and the change signal shows or hides the
 * palette. A pick recolours the preview, whose labels keep the colours until apply copies them
 * out. load comes first, since it fills the list, builds the preview and connects the signals.
 */
#include "manager/alarms/colours/LookAndFeelTab.h"

#include "manager/alarms/colours/ColourItems.h"
#include "manager/alarms/colours/ColourPalette.h"
#include "manager/alarms/colours/PreviewLabel.h"
#include "manager/alarms/colours/PreviewPicture.h"
#include "manager/alarms/options/NamedControl.h"
#include "manager/shell/windows/Twips.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace alarms {

namespace {

// A twip is 1/1440 inch, so 210 of them come to 14 pixels at 96 dots per inch.
constexpr int kSwatchTwips = 210;

}  // namespace

// Members are made in the order the header declares them: the frame before the palette and swatch
// it parents, and preview_ before the two references bound to its parts.
LookAndFeelTab::LookAndFeelTab(QWidget* parent)
    : QWidget(parent),
      CommandDefaultColor(named(new QPushButton(QStringLiteral("Apply default colors"), this), "CommandDefaultColor")),
      ComboItemColor(named(new QComboBox(this), "ComboItemColor")),
      FrameColorSelector(named(new QFrame(this), "FrameColorSelector")),
      ColorSelectorOptions(*new ColourPalette(&FrameColorSelector)),
      PictureColorSelected12(*new PreviewPicture("PictureColorSelected12", &FrameColorSelector)),
      preview_(*this, [this](int index) { PreviewLabel_MouseDown(index); }),
      PicturePlotter(preview_.picture()),
      PlotterOptions(preview_.plotterWidget())
{
    setObjectName(QStringLiteral("FrameLookAndFeel"));
    ComboItemColor.setEditable(false);
    const int swatch = shell::twipsToPixels(kSwatchTwips);
    PictureColorSelected12.setFixedSize(swatch, swatch);
    PictureColorSelected12.setBackColor(ColourPalette::colour(ColourPalette::kSwatchEntry));
    // The preview stays where it is while the palette comes and goes.
    QSizePolicy keepPlace = FrameColorSelector.sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true);
    FrameColorSelector.setSizePolicy(keepPlace);
    FrameColorSelector.hide();
    buildLayout();
}

void LookAndFeelTab::buildLayout()
{
    auto* palette = new QVBoxLayout(&FrameColorSelector);
    palette->addWidget(&PictureColorSelected12);
    palette->addWidget(&ColorSelectorOptions);
    auto* grid = new QGridLayout(this);
    grid->addWidget(&CommandDefaultColor, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(&ComboItemColor, 1, 0, Qt::AlignLeft | Qt::AlignTop);
    // Spans rows 0 to 2, so that row 2, which stretches, takes up the height the button and the
    // list leave over.
    grid->addWidget(&FrameColorSelector, 0, 1, 3, 1, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(&PicturePlotter, 3, 0, 1, 2, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(2, 1);
    grid->setRowStretch(4, 1);
}

void LookAndFeelTab::connectHandlers()
{
    // Fires for a change of row by the user or by code, not when the current row is set again.
    connect(&ComboItemColor, &QComboBox::currentIndexChanged, this, [this] { ComboItemColor_Click(); });
    connect(&ColorSelectorOptions, &ColourPalette::picked, this, [this](int entry) { ColorSelectorOptions_Pick(entry); });
    connect(&PictureColorSelected12, &PreviewPicture::clicked, this, [this] { PictureColorSelected12_Click(); });
    connect(&PicturePlotter, &PreviewPicture::clicked, this, [this] { PicturePlotter_Click(); });
}

void LookAndFeelTab::load(const shell::DisplaySettings& display)
{
    ComboItemColor.clear();
    ComboItemColor.addItems(ColourItems::texts());
    preview_.build(display);
    ComboItemColor.setCurrentIndex(0);
    // From here on: filling the list is no choice of an item.
    connectHandlers();
}

void LookAndFeelTab::restore(const shell::DisplaySettings& display)
{
    preview_.restore(display);
    // Leaving another row hides the palette through the handler; at row 0 no signal comes, and the
    // palette is hidden already.
    ComboItemColor.setCurrentIndex(0);
}

void LookAndFeelTab::apply(shell::DisplaySettings& display) const
{
    for (int item = ColourItems::kFirstTrace; item < ColourItems::kCount; ++item)
        ColourItems::store(display, item, preview_.label(item).foreColor());
}

std::int16_t LookAndFeelTab::getIndexColorSelect(std::int32_t colour)
{
    // If entries 3 and 9 held the same colour, 3 would be returned.
    for (std::int16_t entry = 0; entry < ColourPalette::kEntries; ++entry) {
        if (ColourPalette::colour(entry) == colour)
            return entry;
    }
    return -1;
}

void LookAndFeelTab::ComboItemColor_Click()
{
    const int item = ComboItemColor.currentIndex();
    // Row 0 means no item, and an empty list gives -1.
    if (item <= 0) {
        FrameColorSelector.hide();
        return;
    }
    FrameColorSelector.show();
    const std::int16_t entry = getIndexColorSelect(preview_.label(item).foreColor());
    if (entry >= 0)
        ColorSelectorOptions.setSelectedEntry(entry);
    // For a colour outside the palette the selected entry is left as it was, so its mark has to go
    // or it would show a wrong colour.
    ColorSelectorOptions.setMarkShown(entry >= 0);
}

void LookAndFeelTab::ColorSelectorOptions_Pick(int entry)
{
    if (entry == -1)
        return;
    ColorSelectorOptions.setMarkShown(false);
    const int item = ComboItemColor.currentIndex();
    if (item <= 0)
        return;
    ColorSelectorOptions.setSelectedEntry(entry);
    ColorSelectorOptions.setMarkShown(true);
    preview_.showColour(item, ColourPalette::colour(entry));
}

void LookAndFeelTab::PictureColorSelected12_Click()
{
    ColorSelectorOptions_Pick(ColourPalette::kSwatchEntry);
}

void LookAndFeelTab::PicturePlotter_Click()
{
    // Going through the list also opens the palette for the background.
    ComboItemColor.setCurrentIndex(ColourItems::kBackground);
}

void LookAndFeelTab::PreviewLabel_MouseDown(int index)
{
    ComboItemColor.setCurrentIndex(index);
}

}  // namespace alarms
