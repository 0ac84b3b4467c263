#pragma once

#include <QString>

#include <cstdint>
#include <memory>

namespace plotter {

class Label;
class PlotterCore;

// The indexed members of one user label, found by its number. A number that names no label
// raises "invalid index" under the member's name. Every successful put recomposes the label,
// except those of LabelVisible and the fade times, which leave it to the tick.
class LabelProperties {
public:
    explicit LabelProperties(PlotterCore& core);

    QString LabelText(int16_t Index) const;
    void setLabelText(int16_t Index, const QString& value);
    bool LabelVisible(int16_t Index) const;
    void setLabelVisible(int16_t Index, bool value);
    // Takes the label off the picture at once, without its fade: user labels fade only while no
    // trace animates, and a host whose layout has no room left for a label cannot wait for that.
    void hideLabelNow(int16_t Index);
    uint32_t LabelColor(int16_t Index) const;
    void setLabelColor(int16_t Index, uint32_t value);
    // Stored as put; the blend clamps it to 0..1.
    float LabelOpacity(int16_t Index) const;
    void setLabelOpacity(int16_t Index, float value);
    bool LabelFontBold(int16_t Index) const;
    void setLabelFontBold(int16_t Index, bool value);
    bool LabelFontItalic(int16_t Index) const;
    void setLabelFontItalic(int16_t Index, bool value);
    bool LabelFontUnderline(int16_t Index) const;
    void setLabelFontUnderline(int16_t Index, bool value);
    // Reads 0 for every existing label.
    int16_t LabelFontSize(int16_t Index) const;
    void setLabelFontSize(int16_t Index, int16_t value);
    // Reads an empty name without looking the label up.
    QString LabelFontName(int16_t Index) const;
    void setLabelFontName(int16_t Index, const QString& value);
    int16_t LabelTextOrientation(int16_t Index) const;
    void setLabelTextOrientation(int16_t Index, int16_t value);
    int32_t LabelTextAlignmentHor(int16_t Index) const;
    void setLabelTextAlignmentHor(int16_t Index, int32_t value);
    int32_t LabelTextAlignmentVer(int16_t Index) const;
    void setLabelTextAlignmentVer(int16_t Index, int32_t value);
    // Only TO_AXES anchors on the axes; every other value anchors in pixels.
    int32_t LabelPositionType(int16_t Index) const;
    void setLabelPositionType(int16_t Index, int32_t value);
    int32_t LabelPositionX(int16_t Index) const;
    void setLabelPositionX(int16_t Index, int32_t value);
    int32_t LabelPositionY(int16_t Index) const;
    void setLabelPositionY(int16_t Index, int32_t value);
    float LabelOffsetX(int16_t Index) const;
    void setLabelOffsetX(int16_t Index, float value);
    float LabelOffsetY(int16_t Index) const;
    void setLabelOffsetY(int16_t Index, float value);
    int32_t LabelPixelFromOffsetX(int16_t Index) const;
    void setLabelPixelFromOffsetX(int16_t Index, int32_t value);
    int32_t LabelPixelFromOffsetY(int16_t Index) const;
    void setLabelPixelFromOffsetY(int16_t Index, int32_t value);
    // 0 is transparent; any other value fills the text cells with LabelBackColor.
    int32_t LabelBackStyle(int16_t Index) const;
    void setLabelBackStyle(int16_t Index, int32_t value);
    uint32_t LabelBackColor(int16_t Index) const;
    void setLabelBackColor(int16_t Index, uint32_t value);
    int32_t LabelTimeFadeIn(int16_t Index) const;
    void setLabelTimeFadeIn(int16_t Index, int32_t value);
    int32_t LabelTimeFadeOut(int16_t Index) const;
    void setLabelTimeFadeOut(int16_t Index, int32_t value);

private:
    std::shared_ptr<Label> labelFor(const QString& member, int16_t index) const;
    template <typename Change>
    void changeLabel(const QString& member, int16_t index, Change change);

    PlotterCore& core_;
};

}  // namespace plotter
