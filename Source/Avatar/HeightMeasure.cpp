/*
 * Builds the vertical line from a skin point to a level, with its label position and file record.
 * TracePathTo makes the two-point line as the Surface preview. BindToSkin places the point from
 * the stored binding, runs TracePathTo with it, then commits the preview and sums the lengths. The
 * label follows the preview while there is one and the stored point after that.
 */
#include "Avatar/HeightMeasure.h"

#include "Avatar/SkinController.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"

namespace Tandrel {

HeightMeasure::HeightMeasure()
{
    Reset();
}

void HeightMeasure::Reset()
{
    SetName(QStringLiteral("HeightMeasure_%1").arg(GetId()));
    m_level = 0.0f;
    m_point.position = vec3();
    m_point.normal = vec3();
    m_mode = kModeSurface;
    ClearPaths();
    ClearPreviews();
}

void HeightMeasure::TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding&)
{
    if (skin == nullptr)
        return;
    // The point is kept as well as previewed, because committing empties the preview and the label
    // is then placed from m_point.
    m_point = candidate;
    MeasurePointList& preview = m_previewPaths[1];
    preview.clear();
    preview.push_back(candidate);
    MeasurePoint level;
    level.position = vec3(candidate.position.x, m_level, candidate.position.z);
    level.normal = vec3(0.0f, 1.0f, 0.0f);
    preview.push_back(level);
}

void HeightMeasure::BindToSkin(const SkinController* skin)
{
    if (skin == nullptr)
        return;
    // Indices that name no part of this skin are dropped for a default binding before anything
    // looks them up.
    if (!IsOnSkin(*skin, m_binding))
        m_binding = SkinBinding();
    // A binding the skin cannot place leaves the point where it was.
    MeasurePoint point = m_point;
    PointFromBinding(skin, m_binding, point);
    point.binding = m_binding;
    TracePathTo(skin, point, m_binding);
    CommitPreviews();
    ComputeLengths();
}

void HeightMeasure::UpdatePointsOnSkin(const SkinController* skin)
{
    m_point.UpdatePosition(skin);
}

bool HeightMeasure::GetLabelPosition(vec3& out) const
{
    const MeasurePointList& preview = m_previewPaths[1];
    if (preview.empty() && m_paths[1].empty())
        return false;
    // The label sits halfway up the line: a point at y 1000 with the level at 600 puts it at 800.
    const vec3& point = preview.empty() ? m_point.position : preview.front().position;
    out = vec3(point.x, (point.y + m_level) * 0.5f, point.z);
    return true;
}

bool HeightMeasure::WriteRecord(FILE* file) const
{
    return WriteString(file, GetName()) && WriteF32(file, m_level) && m_binding.Write(file);
}

bool HeightMeasure::Read(FILE* file, uint32_t version)
{
    QString name;
    // The fields must be read in the order WriteRecord writes them. Records before version 2 end
    // here and bring no paths.
    if (!ReadString(file, name) || !ReadF32(file, m_level) || !m_binding.Read(file))
        return false;
    SetName(name);
    return version < 2 || ReadPaths(file);
}

}  // namespace Tandrel
