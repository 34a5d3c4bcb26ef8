#pragma once

#include "Ingredient/Element.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <cstdio>

class QXmlStreamWriter;

namespace Tandrel {

// An arrangement point on a board (element type 38): where on which board a
// pattern piece is put before it is sewn. Patterns embed one of their own.
class Arrangement : public Element {
public:
    // Spiral types of a curved placement.
    enum SpiralType : int32_t { kSpiralEven = 0, kSpiralDown = 1, kSpiralUp = 2 };

    // The defaults of Reset.
    Arrangement();
    // Every field of other under a new identity (a new element id).
    Arrangement(const Arrangement& other);
    Arrangement& operator=(const Arrangement& other) = default;
    ~Arrangement() override = default;

    // Type 38, "Arrangement Point", no board, the document's default type,
    // positions, offset and orientation 0, no reversal, shown, spiral "Even".
    void Reset();
    // Takes the point's name, board name, positions and offset only: the
    // type, orientation, reversals and spiral type stay.
    void CopyPlacement(const Arrangement& other);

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
    // The spiral type (the record's last value): 0 even, 1 down, 2 up.
    int32_t GetLastValue() const { return m_lastValue; }
    void SetLastValue(int32_t value) { m_lastValue = value; }
    int32_t GetSpiralType() const { return m_lastValue; }
    void SetSpiralType(int32_t type) { m_lastValue = type; }

    // One record as the current file version writes it.
    bool Write(FILE* file) const;
    // The record of that file version: binary from 50 (the last value from
    // 88), text before (the reverse flags from 40). False when the record
    // ends early; the fields read until then keep their values.
    bool Read(FILE* file, int32_t version);

    // Nothing when not shown; otherwise loads the element id as the GL
    // selection name, sets the point's colour and, on its board, draws a
    // disk of the radius just outside the board's surface.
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

    // --- placing patterns ---
public:
    // "Arrangement" with the page-scale attributes of the exchange file.
    void WriteXml(QXmlStreamWriter& writer) const;
    // A click on the point: the selected cloth patterns are placed on it,
    // their seams unsewn, and the point becomes the selection; one undo
    // record covers it.
    void Pick3D(const vec3& point, const vec3& direction, bool select) override;

    // The property page's board list: the boards' names, then "not assigned".
    static QStringList ListBoardNames();
    // The board's index in the document's list; -1 when it names none.
    int32_t GetBoardIndex() const;
    // An index past the boards ("not assigned") clears the board; a negative
    // index changes nothing.
    void SetBoardIndex(int32_t index);
    // Sliders: 50 + fraction x 100 for the positions, (offset + 100) / 2 for
    // the offset, all truncated towards zero.
    int32_t GetPositionXSlider() const;
    void SetPositionXSlider(int32_t slider);
    int32_t GetPositionYSlider() const;
    void SetPositionYSlider(int32_t slider);
    int32_t GetOffsetSlider() const;
    void SetOffsetSlider(int32_t slider);
    // --- end placing patterns ---

    // --- pacx ---
public:
    // Takes an imported placement: the name, the board and the start position
    // of the library's last arrangement point of that name (none: no board,
    // position 0), moved along the board by the record's millimetre
    // offsets; type, offset, orientation and both reversals from the record.
    void SetFromPlacement(const struct PacxArrangement& record);
    // --- end pacx ---
};

}  // namespace Tandrel
