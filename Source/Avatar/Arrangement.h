#pragma once

#include "Ingredient/Element.h"

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

// An arrangement point on a board (element type 38).
class Arrangement : public Element {
public:
    Arrangement()
    {
        SetType(kElementTypeArrangement);
        SetName(QStringLiteral("Arrangement"));
    }

    bool IsShown() const { return m_shown; }
    void SetShown(bool shown) { m_shown = shown; }

    const QString& GetPanName() const { return m_panName; }
    void SetPanName(const QString& name) { m_panName = name; }
    int32_t GetArrangementType() const { return m_arrangementType; }
    void SetArrangementType(int32_t type) { m_arrangementType = type; }
    float GetPositionX() const { return m_positionX; }
    void SetPositionX(float x) { m_positionX = x; }
    float GetPositionY() const { return m_positionY; }
    void SetPositionY(float y) { m_positionY = y; }
    float GetOffset() const { return m_offset; }
    void SetOffset(float offset) { m_offset = offset; }
    float GetOrientation() const { return m_orientation; }
    void SetOrientation(float orientation) { m_orientation = orientation; }
    bool IsUpDownReversed() const { return m_upDownReverse; }
    void SetUpDownReversed(bool reversed) { m_upDownReverse = reversed; }
    bool IsLeftRightReversed() const { return m_leftRightReverse; }
    void SetLeftRightReversed(bool reversed) { m_leftRightReverse = reversed; }
    int32_t GetLastValue() const { return m_lastValue; }
    void SetLastValue(int32_t value) { m_lastValue = value; }

    // One record as the current file version writes it.
    bool Write(FILE* file) const;
    // The record of that file version: binary from 50 (the last value from
    // 88), text before (the reverse flags from 40). False when the record
    // ends early; the fields read until then keep their values.
    bool Read(FILE* file, int32_t version);

    // Nothing when not shown; otherwise loads the element id as the GL
    // selection name and sets the point's colour.
    void Draw(float radius);

private:
    bool m_shown = true;
    QString m_panName;
    int32_t m_arrangementType = 0;
    float m_positionX = 0.0f;
    float m_positionY = 0.0f;
    float m_offset = 0.0f;
    float m_orientation = 0.0f;
    bool m_upDownReverse = false;
    bool m_leftRightReverse = false;
    int32_t m_lastValue = 0;
};

}  // namespace Tandrel
