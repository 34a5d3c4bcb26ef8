#include <GL/glew.h>

#include "Avatar/Pan.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

#include <cmath>

namespace Tandrel {

namespace {

constexpr int kBandQuadCount = 50;
constexpr float kTwoPi = 6.28318530718f;

bool WriteMatrix(FILE* file, const mat4& matrix)
{
    for (float value : matrix.m) {
        if (!WriteF32(file, value))
            return false;
    }
    return true;
}

bool ReadMatrix(FILE* file, mat4& matrix)
{
    mat4 read;
    for (float& value : read.m) {
        if (!ReadF32(file, value))
            return false;
    }
    matrix = read;
    return true;
}

bool ScanMatrix(FILE* file, mat4& matrix)
{
    mat4 read;
    for (float& value : read.m) {
        if (std::fscanf(file, "%f ", &value) != 1)
            return false;
    }
    matrix = read;
    return true;
}

}  // namespace

bool Pan::Write(FILE* file) const
{
    return WriteString(file, GetName()) && WriteString(file, m_jointNames[0]) &&
           WriteString(file, m_jointNames[1]) && WriteMatrix(file, m_offset) &&
           WriteMatrix(file, GetLocalMatrix()) && WriteI32(file, 0) && WriteF32(file, m_height) &&
           WriteF32(file, m_radiusX) && WriteF32(file, m_radiusY) && WriteF32(file, 1.0f);
}

bool Pan::Read(FILE* file, int32_t version, const NodeMap& nodes)
{
    const bool complete = version >= 3 ? ReadBinary(file) : ReadText(file, version);
    AttachToJoints(false, nodes);
    return complete;
}

bool Pan::ReadBinary(FILE* file)
{
    QString name;
    if (!ReadString(file, name))
        return false;
    SetName(name);
    if (!ReadString(file, m_jointNames[0]) || !ReadString(file, m_jointNames[1]))
        return false;
    if (!ReadMatrix(file, m_offset))
        return false;
    mat4 local;
    if (!ReadMatrix(file, local))
        return false;
    SetLocalMatrix(local);
    int32_t reserved = 0;
    float reservedFloat = 0.0f;
    return ReadI32(file, reserved) && ReadF32(file, m_height) && ReadF32(file, m_radiusX) &&
           ReadF32(file, m_radiusY) && ReadF32(file, reservedFloat);
}

bool Pan::ReadText(FILE* file, int32_t version)
{
    const ScopedCNumericLocale cLocale;
    QString name;
    ReadQuotedString(file, name);
    SetName(name);
    ReadQuotedString(file, m_jointNames[0]);
    ReadQuotedString(file, m_jointNames[1]);
    if (!ScanMatrix(file, m_offset))
        return false;
    mat4 local;
    if (!ScanMatrix(file, local))
        return false;
    SetLocalMatrix(local);
    int reserved = 0;
    float height = 0.0f;
    float radiusX = 0.0f;
    float radiusY = 0.0f;
    float reservedFloat = 0.0f;
    if (std::fscanf(file, "%d %f %f %f %f", &reserved, &height, &radiusX, &radiusY, &reservedFloat) != 5)
        return false;
    m_height = height;
    m_radiusX = radiusX;
    m_radiusY = radiusY;
    return SkipTextSeparator(file, version);
}

bool Pan::SkipTextSeparator(FILE* file, int32_t version)
{
    int c = 0;
    do {
        c = std::fgetc(file);
    } while (c == ' ' || c == '\t' || c == '\r' || c == '\n');
    if (version == 1) {
        if (c != EOF)
            std::ungetc(c, file);
        return true;
    }
    static constexpr char kToken[] = "|^^|";
    for (int i = 0; i < 4; ++i) {
        if (i > 0)
            c = std::fgetc(file);
        if (c != kToken[i])
            return false;
    }
    return true;
}

void Pan::AttachToJoints(bool resetOffset, const NodeMap& nodes)
{
    if (m_jointNames[0] == m_jointNames[1])
        return;
    for (int i = 0; i < 2; ++i) {
        const auto found = nodes.find(m_jointNames[i].toStdString());
        m_joints[i] = found != nodes.end() ? found->second : nullptr;
    }
    if (resetOffset)
        m_offset = mat4();
}

void Pan::Draw()
{
    if (!m_shown)
        return;
    glLoadName(GetId());
    glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    if (IsSelected())
        glColor4f(1.0f, 1.0f, 0.0f, 0.4f);
    else
        glColor4f(0.3f, 0.8f, 0.35f, 0.4f);
    glPushMatrix();
    glMultMatrixf(GetWorldMatrix().m);
    glMultMatrixf(m_offset.m);
    const float half = m_height * 0.5f;
    glBegin(GL_QUADS);
    for (int i = 0; i < kBandQuadCount; ++i) {
        const float a0 = kTwoPi * static_cast<float>(i) / kBandQuadCount;
        const float a1 = kTwoPi * static_cast<float>(i + 1) / kBandQuadCount;
        const float x0 = m_radiusX * std::cos(a0);
        const float z0 = m_radiusY * std::sin(a0);
        const float x1 = m_radiusX * std::cos(a1);
        const float z1 = m_radiusY * std::sin(a1);
        glVertex3f(x0, -half, z0);
        glVertex3f(x1, -half, z1);
        glVertex3f(x1, half, z1);
        glVertex3f(x0, half, z0);
    }
    glEnd();
    glPopMatrix();
    glPopAttrib();
}

}  // namespace Tandrel
