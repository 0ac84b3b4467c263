/*
 * Reads and writes the settings of one label, chosen by number on every call. Gets go through
 * labelFor, which either yields a label or throws, and read straight from it. Most puts go through
 * changeLabel, which looks the label up, applies a small lambda and asks the core to recompose
 * that label. Visibility and the fade times bypass it, because they start or prepare a fade and
 * need no redraw of their own. No state is kept here besides the core reference, so a number is
 * resolved afresh each time.
 */
#include "plotter/core/LabelProperties.h"

#include "plotter/core/PlotterCore.h"
#include "plotter/objects/labels/Label.h"
#include "platform/OleColor.h"

namespace plotter {

LabelProperties::LabelProperties(PlotterCore& core) : core_(core) {}

std::shared_ptr<Label> LabelProperties::labelFor(const QString& member, int16_t index) const {
    // The cast gives null both when the lookup finds nothing and when the object found is not a
    // Label, so both cases end in the same error.
    std::shared_ptr<Label> label = std::dynamic_pointer_cast<Label>(core_.findLabel(index));
    if (!label) {
        // This call throws and never returns, so callers may use the result of labelFor without a
        // null check.
        core_.errors().propertyError(member, QStringLiteral("invalid index"));
    }
    return label;
}

// Shared path of the redrawing puts. The lambda runs before this method returns, which is why the
// callers may capture their arguments by reference.
template <typename Change>
void LabelProperties::changeLabel(const QString& member, int16_t index, Change change) {
    // The lookup comes first, so an unknown number throws before anything is changed or redrawn.
    // The shared pointer also keeps the label alive until the recompose has finished, even if it
    // leaves the object list meanwhile.
    const std::shared_ptr<Label> label = labelFor(member, index);
    change(*label);
    core_.recomposeObject(label);
}

QString LabelProperties::LabelText(int16_t Index) const {
    // The temporary pointer lives until the end of the whole expression, so the text is read while
    // the label is still held. The other gets rely on the same rule.
    return labelFor(QStringLiteral("LabelText"), Index)->getText();
}
void LabelProperties::setLabelText(int16_t Index, const QString& value) {
    changeLabel(QStringLiteral("LabelText"), Index, [&](Label& l) { l.setText(value); });
}

bool LabelProperties::LabelVisible(int16_t Index) const {
    const int32_t state = labelFor(QStringLiteral("LabelVisible"), Index)->visibility();
    // Both states count as visible, so the answer is true before the label has reached Shown; any
    // other state reads false.
    return state == GraphicObject::Shown || state == GraphicObject::Showing;
}
// The tick runs the fade and redraws the label.
void LabelProperties::setLabelVisible(int16_t Index, bool value) {
    const std::shared_ptr<Label> label = labelFor(QStringLiteral("LabelVisible"), Index);
    if (value) {
        label->show();
    } else {
        label->hide();
    }
}

void LabelProperties::hideLabelNow(int16_t Index) {
    // Looked up before the hidden test, so an unknown number raises an error even though hiding a
    // hidden label does nothing. The error comes from labelFor and therefore names hideLabelNow as
    // a property, not as a method.
    const std::shared_ptr<Label> label = labelFor(QStringLiteral("hideLabelNow"), Index);
    if (label->isHidden()) {
        return;
    }
    label->hideNow();
    // The recompose is needed here because this path does not wait for the tick to redraw the
    // label.
    core_.recomposeObject(label);
}

uint32_t LabelProperties::LabelColor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelColor"), Index)->getColor();
}
void LabelProperties::setLabelColor(int16_t Index, uint32_t value) {
    changeLabel(QStringLiteral("LabelColor"), Index,
                [&](Label& l) { l.setColor(platform::OleColor::toColorRef(value)); });
}

float LabelProperties::LabelOpacity(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOpacity"), Index)->getOpacity();
}
void LabelProperties::setLabelOpacity(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOpacity"), Index, [&](Label& l) { l.setOpacity(value); });
}

bool LabelProperties::LabelFontBold(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontBold"), Index)->getBold();
}
void LabelProperties::setLabelFontBold(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontBold"), Index, [&](Label& l) { l.setBold(value); });
}

bool LabelProperties::LabelFontItalic(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontItalic"), Index)->getItalic();
}
void LabelProperties::setLabelFontItalic(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontItalic"), Index, [&](Label& l) { l.setItalic(value); });
}

bool LabelProperties::LabelFontUnderline(int16_t Index) const {
    return labelFor(QStringLiteral("LabelFontUnderline"), Index)->getUnderline();
}
void LabelProperties::setLabelFontUnderline(int16_t Index, bool value) {
    changeLabel(QStringLiteral("LabelFontUnderline"), Index,
                [&](Label& l) { l.setUnderline(value); });
}

int16_t LabelProperties::LabelFontSize(int16_t Index) const {
    // Called only for its check: the result is dropped, but an unknown number still raises the
    // error.
    labelFor(QStringLiteral("LabelFontSize"), Index);
    return 0;
}
void LabelProperties::setLabelFontSize(int16_t Index, int16_t value) {
    changeLabel(QStringLiteral("LabelFontSize"), Index, [&](Label& l) { l.setFontSize(value); });
}

// The number is ignored, so this get cannot tell whether a label exists. The put below does look
// the label up and raises an error for an unknown number.
QString LabelProperties::LabelFontName(int16_t) const { return QString(); }
void LabelProperties::setLabelFontName(int16_t Index, const QString& value) {
    changeLabel(QStringLiteral("LabelFontName"), Index, [&](Label& l) { l.setFaceName(value); });
}

int16_t LabelProperties::LabelTextOrientation(int16_t Index) const {
    return static_cast<int16_t>(
        labelFor(QStringLiteral("LabelTextOrientation"), Index)->getTextOrientation());
}
void LabelProperties::setLabelTextOrientation(int16_t Index, int16_t value) {
    changeLabel(QStringLiteral("LabelTextOrientation"), Index,
                [&](Label& l) { l.setTextOrientation(value); });
}

int32_t LabelProperties::LabelTextAlignmentHor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTextAlignmentHor"), Index)->getAlignHor();
}
void LabelProperties::setLabelTextAlignmentHor(int16_t Index, int32_t value) {
    // This class checks only the index. Alignment, position and style values are handed to the
    // label as they come, so any rule about their range has to live in the label.
    changeLabel(QStringLiteral("LabelTextAlignmentHor"), Index,
                [&](Label& l) { l.setAlignHor(value); });
}

int32_t LabelProperties::LabelTextAlignmentVer(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTextAlignmentVer"), Index)->getAlignVer();
}
void LabelProperties::setLabelTextAlignmentVer(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelTextAlignmentVer"), Index,
                [&](Label& l) { l.setAlignVer(value); });
}

int32_t LabelProperties::LabelPositionType(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionType"), Index)->getPositionType();
}
void LabelProperties::setLabelPositionType(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionType"), Index,
                [&](Label& l) { l.setPositionType(value); });
}

int32_t LabelProperties::LabelPositionX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionX"), Index)->getPositionX();
}
void LabelProperties::setLabelPositionX(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionX"), Index, [&](Label& l) { l.setPositionX(value); });
}

int32_t LabelProperties::LabelPositionY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPositionY"), Index)->getPositionY();
}
void LabelProperties::setLabelPositionY(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPositionY"), Index, [&](Label& l) { l.setPositionY(value); });
}

float LabelProperties::LabelOffsetX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOffsetX"), Index)->getOffsetX();
}
void LabelProperties::setLabelOffsetX(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOffsetX"), Index, [&](Label& l) {
        // The erase must come before the new offset is set, while the label still holds its old
        // one. In the reverse order it would run with the new offset, and the old place could keep
        // its picture. The recompose in changeLabel follows with the new offset in force.
        l.erase(core_.traceBuffer());
        l.setOffsetX(value);
    });
}

float LabelProperties::LabelOffsetY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelOffsetY"), Index)->getOffsetY();
}
void LabelProperties::setLabelOffsetY(int16_t Index, float value) {
    changeLabel(QStringLiteral("LabelOffsetY"), Index, [&](Label& l) {
        // Same order as for the X offset: erase with the old value, set the new one, then let
        // changeLabel recompose.
        l.erase(core_.traceBuffer());
        l.setOffsetY(value);
    });
}

int32_t LabelProperties::LabelPixelFromOffsetX(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPixelFromOffsetX"), Index)->getPixelFromOffsetX();
}
void LabelProperties::setLabelPixelFromOffsetX(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPixelFromOffsetX"), Index,
                [&](Label& l) { l.setPixelFromOffsetX(value); });
}

int32_t LabelProperties::LabelPixelFromOffsetY(int16_t Index) const {
    return labelFor(QStringLiteral("LabelPixelFromOffsetY"), Index)->getPixelFromOffsetY();
}
void LabelProperties::setLabelPixelFromOffsetY(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelPixelFromOffsetY"), Index,
                [&](Label& l) { l.setPixelFromOffsetY(value); });
}

int32_t LabelProperties::LabelBackStyle(int16_t Index) const {
    return labelFor(QStringLiteral("LabelBackStyle"), Index)->getBackStyle();
}
void LabelProperties::setLabelBackStyle(int16_t Index, int32_t value) {
    changeLabel(QStringLiteral("LabelBackStyle"), Index, [&](Label& l) { l.setBackStyle(value); });
}

uint32_t LabelProperties::LabelBackColor(int16_t Index) const {
    return labelFor(QStringLiteral("LabelBackColor"), Index)->getBackColor();
}
void LabelProperties::setLabelBackColor(int16_t Index, uint32_t value) {
    changeLabel(QStringLiteral("LabelBackColor"), Index,
                [&](Label& l) { l.setBackColor(platform::OleColor::toColorRef(value)); });
}

// Fade times apply to the next show or hide; nothing is redrawn.
int32_t LabelProperties::LabelTimeFadeIn(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTimeFadeIn"), Index)->getFadeInMs();
}
void LabelProperties::setLabelTimeFadeIn(int16_t Index, int32_t value) {
    // Set directly on the label, not through changeLabel, but labelFor still rejects an unknown
    // number first.
    labelFor(QStringLiteral("LabelTimeFadeIn"), Index)->setFadeInMs(value);
}

int32_t LabelProperties::LabelTimeFadeOut(int16_t Index) const {
    return labelFor(QStringLiteral("LabelTimeFadeOut"), Index)->getFadeOutMs();
}
void LabelProperties::setLabelTimeFadeOut(int16_t Index, int32_t value) {
    labelFor(QStringLiteral("LabelTimeFadeOut"), Index)->setFadeOutMs(value);
}

}  // namespace plotter
