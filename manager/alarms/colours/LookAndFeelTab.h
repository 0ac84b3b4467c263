#pragma once

#include "manager/alarms/colours/ColourPreview.h"

#include <QWidget>

#include <cstdint>

class QComboBox;
class QFrame;
class QPushButton;

namespace shell {
struct DisplaySettings;
}

namespace alarms {

class ColourPalette;

// The contents of the tab "Look and feel": the colour items, the palette with its swatch and
// the preview. The colours under edit live in the preview's labels until they are stored.
class LookAndFeelTab final : public QWidget {
    Q_OBJECT

public:
    explicit LookAndFeelTab(QWidget* parent = nullptr);

    // Once, while the dialog is hidden: the items and the preview.
    void load(const shell::DisplaySettings& display);
    // The colours under edit from the settings; no item chosen.
    void restore(const shell::DisplaySettings& display);
    // The colours under edit into the settings; everything else stays.
    void apply(shell::DisplaySettings& display) const;

    // The first palette entry of the colour, -1 when none has it.
    static std::int16_t getIndexColorSelect(std::int32_t colour);
    void ComboItemColor_Click();
    void ColorSelectorOptions_Pick(int entry);
    void PictureColorSelected12_Click();
    void PicturePlotter_Click();
    // A mouse button on a preview label or on one of its shadows.
    void PreviewLabel_MouseDown(int index);

    PreviewLabel& LabelInfoMessage(int index) const { return preview_.label(index); }
    PreviewLabel& LabelbackMessage(int index) const { return preview_.whiteShadow(index); }
    PreviewLabel& Labelback2Message(int index) const { return preview_.blackShadow(index); }

    QPushButton& CommandDefaultColor;
    QComboBox& ComboItemColor;
    QFrame& FrameColorSelector;
    ColourPalette& ColorSelectorOptions;
    PreviewPicture& PictureColorSelected12;

private:
    ColourPreview preview_;

public:
    // Parts of the preview, named once it is made.
    PreviewPicture& PicturePlotter;
    plotter::PlotterWidget& PlotterOptions;

private:
    void buildLayout();
    void connectHandlers();
};

}  // namespace alarms
