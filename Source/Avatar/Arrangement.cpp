#include <GL/glew.h>

#include "Avatar/Arrangement.h"

#include "Avatar/Pan.h"
#include "Common/DrawingHelpers.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library/Library.h"

namespace Tandrel {

namespace {

constexpr int32_t kFirstBinaryVersion = 50;
constexpr int32_t kFirstLastValueVersion = 88;
constexpr int32_t kFirstTextFlagsVersion = 40;
constexpr int kDiskSlices = 30;

}  // namespace

Arrangement::Arrangement()
{
    Reset();
}

Arrangement::Arrangement(const Arrangement& other)
    : Element(other),
      m_shown(other.m_shown),
      m_panName(other.m_panName),
      m_arrangementType(other.m_arrangementType),
      m_positionX(other.m_positionX),
      m_positionY(other.m_positionY),
      m_offset(other.m_offset),
      m_orientation(other.m_orientation),
      m_upDownReverse(other.m_upDownReverse),
      m_leftRightReverse(other.m_leftRightReverse),
      m_lastValue(other.m_lastValue)
{
}

void Arrangement::Reset()
{
    SetType(kElementTypeArrangement);
    SetName(QStringLiteral("Arrangement Point"));
    m_panName.clear();
    m_arrangementType = Library::Instance().GetArrangementType();
    m_positionX = 0.0f;
    m_positionY = 0.0f;
    m_offset = 0.0f;
    m_orientation = 0.0f;
    m_upDownReverse = false;
    m_leftRightReverse = false;
    m_shown = true;
    m_lastValue = kSpiralEven;
}

void Arrangement::CopyPlacement(const Arrangement& other)
{
    SetName(other.GetName());
    m_panName = other.m_panName;
    m_positionX = other.m_positionX;
    m_positionY = other.m_positionY;
    m_offset = other.m_offset;
}

bool Arrangement::Write(FILE* file) const
{
    return WriteString(file, GetName()) && WriteString(file, m_panName) && WriteI32(file, m_arrangementType) &&
           WriteF32(file, m_positionX) && WriteF32(file, m_positionY) && WriteF32(file, m_offset) &&
           WriteF32(file, m_orientation) && WriteU8(file, m_upDownReverse ? 1 : 0) &&
           WriteU8(file, m_leftRightReverse ? 1 : 0) && WriteI32(file, m_lastValue);
}

bool Arrangement::Read(FILE* file, int32_t version)
{
    if (version < kFirstBinaryVersion) {
        const ScopedCNumericLocale cLocale;
        QString name;
        ReadQuotedString(file, name);
        SetName(name);
        ReadQuotedString(file, m_panName);
        int type = 0;
        float values[4] = {};
        if (std::fscanf(file, "%d %f %f %f %f", &type, &values[0], &values[1], &values[2], &values[3]) != 5)
            return false;
        m_arrangementType = type;
        m_positionX = values[0];
        m_positionY = values[1];
        m_offset = values[2];
        m_orientation = values[3];
        if (version >= kFirstTextFlagsVersion) {
            int upDown = 0;
            int leftRight = 0;
            if (std::fscanf(file, " %d %d", &upDown, &leftRight) != 2)
                return false;
            m_upDownReverse = upDown != 0;
            m_leftRightReverse = leftRight != 0;
        }
        return true;
    }
    QString name;
    if (!ReadString(file, name))
        return false;
    SetName(name);
    uint8_t upDown = 0;
    uint8_t leftRight = 0;
    if (!ReadString(file, m_panName) || !ReadI32(file, m_arrangementType) || !ReadF32(file, m_positionX) ||
        !ReadF32(file, m_positionY) || !ReadF32(file, m_offset) || !ReadF32(file, m_orientation) ||
        !ReadU8(file, upDown) || !ReadU8(file, leftRight))
        return false;
    m_upDownReverse = upDown != 0;
    m_leftRightReverse = leftRight != 0;
    if (version >= kFirstLastValueVersion)
        return ReadI32(file, m_lastValue);
    return true;
}

void Arrangement::Draw(float radius)
{
    if (!m_shown)
        return;
    glPushAttrib(GL_ENABLE_BIT);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glLoadName(GetId());
    if (IsSelected())
        glColor4f(0.74f, 1.0f, 0.0f, 1.0f);
    else
        glColor4f(0.149f, 0.506f, 1.0f, 0.7f);
    if (const Pan* pan = Library::Instance().FindPanByName(m_panName)) {
        glMultMatrixf(pan->FrameAt(pan->ToBoardCoordinates(m_positionX, m_positionY)).m);
        // Just outside the surface, so that the board does not hide the disk.
        glTranslatef(0.0f, 0.0f, m_offset + 1.0f);
        DrawDisk(radius, kDiskSlices, true);
    }
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
