#pragma once

#include "plotter/objects/ObjectKind.h"

#include <QString>

#include <cstdint>
#include <memory>

namespace plotter {

class PlotterCore;

// The indexed members of one cursor or band, found by its number. A number that names none
// raises "invalid index", a value out of its inclusive range "invalid value" (NaN included);
// both under the member's name and before anything changes. A put redraws the object, except
// those of Movable and Sizable and the limit puts that leave the object where it is.
class CursorBandProperties {
public:
    explicit CursorBandProperties(PlotterCore& core);

    float CursorSimpleOffset(int16_t Index) const;
    void setCursorSimpleOffset(int16_t Index, float value);
    int16_t CursorSimpleOrientation(int16_t Index) const;
    float CursorSimpleOffsetMin(int16_t Index) const;
    void setCursorSimpleOffsetMin(int16_t Index, float value);
    float CursorSimpleOffsetMax(int16_t Index) const;
    void setCursorSimpleOffsetMax(int16_t Index, float value);
    // Stored untranslated and drawn with its low three bytes as RGB; read translated.
    uint32_t CursorSimpleColor(int16_t Index) const;
    void setCursorSimpleColor(int16_t Index, uint32_t value);
    float CursorSimpleOpacity(int16_t Index) const;
    void setCursorSimpleOpacity(int16_t Index, float value);
    bool CursorSimpleVisible(int16_t Index) const;
    void setCursorSimpleVisible(int16_t Index, bool value);
    bool CursorSimpleMovable(int16_t Index) const;
    void setCursorSimpleMovable(int16_t Index, bool value);

    float CursorSymmetricOffset(int16_t Index) const;
    void setCursorSymmetricOffset(int16_t Index, float value);
    float CursorSymmetricDelta(int16_t Index) const;
    void setCursorSymmetricDelta(int16_t Index, float value);
    int16_t CursorSymmetricOrientation(int16_t Index) const;
    float CursorSymmetricDeltaMin(int16_t Index) const;
    void setCursorSymmetricDeltaMin(int16_t Index, float value);
    float CursorSymmetricDeltaMax(int16_t Index) const;
    void setCursorSymmetricDeltaMax(int16_t Index, float value);
    // Stored translated.
    uint32_t CursorSymmetricColor(int16_t Index) const;
    void setCursorSymmetricColor(int16_t Index, uint32_t value);
    float CursorSymmetricOpacity(int16_t Index) const;
    void setCursorSymmetricOpacity(int16_t Index, float value);
    bool CursorSymmetricVisible(int16_t Index) const;
    void setCursorSymmetricVisible(int16_t Index, bool value);
    bool CursorSymmetricMovable(int16_t Index) const;
    void setCursorSymmetricMovable(int16_t Index, bool value);

    // The band must end no later than OffsetMax, the sum taken in float.
    float BandOffset(int16_t Index) const;
    void setBandOffset(int16_t Index, float value);
    // Bounded by OffsetMax alone, so a band may reach past it.
    float BandSize(int16_t Index) const;
    void setBandSize(int16_t Index, float value);
    bool BandSizable(int16_t Index) const;
    void setBandSizable(int16_t Index, bool value);
    bool BandVisible(int16_t Index) const;
    void setBandVisible(int16_t Index, bool value);
    int16_t BandOrientation(int16_t Index) const;
    // Stored untranslated and drawn with its low three bytes as RGB; read translated.
    uint32_t BandColor(int16_t Index) const;
    void setBandColor(int16_t Index, uint32_t value);
    // Neither limit moves the band; the next drag brings it inside.
    float BandOffsetMin(int16_t Index) const;
    void setBandOffsetMin(int16_t Index, float value);
    float BandOffsetMax(int16_t Index) const;
    void setBandOffsetMax(int16_t Index, float value);
    bool BandMovable(int16_t Index) const;
    void setBandMovable(int16_t Index, bool value);
    float BandOpacity(int16_t Index) const;
    void setBandOpacity(int16_t Index, float value);

private:
    template <typename Object>
    std::shared_ptr<Object> overlayFor(ObjectKind kind, const QString& member, int16_t index) const;
    void requireValue(const QString& member, bool accepted) const;

    PlotterCore& core_;
};

}  // namespace plotter
