// The camera's projection (.cmp) and pose (.cmt) files: one run of text
// records, each ended by "|^^|", written and read in the C numeric locale.
#include "Common/FileCloser.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StdioSaveFile.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Library/ProgressReports.h"

#include <QCoreApplication>
#include <QFile>

#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

namespace Tandrel {

namespace {

// The element order of a written matrix: row by row of the column-major array.
constexpr std::array<int, 16> kRowOrder = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

using ReadFile = std::unique_ptr<FILE, FileCloser>;

ReadFile OpenForReading(const QString& path) { return ReadFile(std::fopen(QFile::encodeName(path).constData(), "r")); }

bool ReadMatrixRecord(FILE* file, mat4& out)
{
    std::array<float, 16> values{};
    for (size_t i = 0; i < values.size(); ++i) {
        if (std::fscanf(file, " %f", &values[i]) != 1 || !std::isfinite(values[i]))
            return false;
    }
    char end[5] = {};
    if (std::fscanf(file, "%4[|^]", end) != 1 || std::string_view(end) != "|^^|")
        return false;
    for (size_t i = 0; i < values.size(); ++i)
        out[kRowOrder[i]] = values[i];
    return true;
}

void ShowUnreadable(const QString& path, const char* what)
{
    ShowInformationMessage(QCoreApplication::translate("Camera", "The %1 file \"%2\" could not be read; the camera is unchanged.")
                               .arg(QCoreApplication::translate("Camera", what), path));
}

void ShowUnwritable(const QString& path, const char* what)
{
    ShowInformationMessage(QCoreApplication::translate("Camera", "The %1 file \"%2\" could not be written.")
                               .arg(QCoreApplication::translate("Camera", what), path));
}

constexpr const char* kProjectionWhat = "camera projection";
constexpr const char* kTransformationWhat = "camera transformation";

}  // namespace

bool Camera::SaveProjection(const QString& path) const
{
    ReportProgress("Camera", "Saving Camera Projection", 10);
    const ScopedCNumericLocale cLocale;
    StdioSaveFile save(path);
    FILE* file = save.Get();
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fprintf(file, "Version: 1|^^|Mode: %d|^^|", m_mode) > 0;
        ReportProgress("Camera", "Saving Camera Projection", 50);
        if (m_mode == kPerspective)
            ok = ok && std::fprintf(file, "%f %f %f|^^|", m_fieldOfView, m_near, m_far) > 0;
        else if (m_mode == kFrustum)
            ok = ok && std::fprintf(file, "%f %f %f %f %f %f|^^|", m_frustumLeft, m_frustumRight, m_frustumBottom,
                                    m_frustumTop, m_near, m_far) > 0;
        ReportProgress("Camera", "Saving Camera Projection", 80);
        ok = save.Commit() && ok;
    }
    ReportProgress("Camera", "Complete", 100);
    if (!ok)
        ShowUnwritable(path, kProjectionWhat);
    return ok;
}

bool Camera::LoadProjection(const QString& path)
{
    ReportProgress("Camera", "Loading Camera Projection", 10);
    const ScopedCNumericLocale cLocale;
    const ReadFile file = OpenForReading(path);
    int version = 0;
    int mode = -1;
    bool ok = file != nullptr && std::fscanf(file.get(), "Version: %d|^^|Mode: %d|^^|", &version, &mode) == 2 &&
              mode >= kPerspective && mode <= kFrustum;
    std::array<float, 6> values{};
    if (ok && mode == kPerspective) {
        ok = std::fscanf(file.get(), "%f %f %f|^^|", &values[0], &values[1], &values[2]) == 3;
    } else if (ok && mode == kFrustum) {
        ok = std::fscanf(file.get(), "%f %f %f %f %f %f|^^|", &values[0], &values[1], &values[2], &values[3],
                         &values[4], &values[5]) == 6;
    }
    for (const float value : values)
        ok = ok && std::isfinite(value);
    if (!ok) {
        ReportProgress("Camera", "Complete", 100);
        ShowUnreadable(path, kProjectionWhat);
        return false;
    }
    ReportProgress("Camera", "Loading Camera Projection", 30);
    m_mode = mode;
    if (mode == kPerspective || mode == kFrustum) {
        if (mode == kPerspective) {
            m_fieldOfView = values[0];
            m_near = values[1];
            m_far = values[2];
            m_halfHeight = std::tan(m_fieldOfView * 3.1415927f / 180.0f * 0.5f) * m_near;
            m_halfWidth = static_cast<float>(m_viewportWidth) * m_halfHeight / static_cast<float>(m_viewportHeight);
        } else {
            SetFrustum(values[0], values[1], values[2], values[3]);
            m_near = values[4];
            m_far = values[5];
            m_halfHeight = (m_frustumTop - m_frustumBottom) / 2.0f;
            m_halfWidth = (m_frustumRight - m_frustumLeft) / 2.0f;
        }
        ReportProgress("Camera", "Loading Camera Projection", 60);
        ApplyProjection(false, false, true);
        ReportProgress("Camera", "Loading Camera Projection", 90);
    }
    ReportProgress("Camera", "Complete", 100);
    return true;
}

bool Camera::SaveTransformation(const QString& path) const
{
    ReportProgress("Camera", "Saving Camera Transformation", 10);
    const ScopedCNumericLocale cLocale;
    StdioSaveFile save(path);
    FILE* file = save.Get();
    bool ok = file != nullptr;
    if (ok) {
        ok = std::fprintf(file, "Version: 1|^^|Type: 0|^^|") > 0;
        ReportProgress("Camera", "Saving Camera Transformation", 50);
        const mat4 pose = GetPose();
        for (size_t i = 0; i < kRowOrder.size(); ++i)
            ok = ok && std::fprintf(file, i == 0 ? "%f" : " %f", pose[kRowOrder[i]]) > 0;
        ok = ok && std::fprintf(file, "|^^|") > 0;
        ok = save.Commit() && ok;
    }
    ReportProgress("Camera", "Complete", 100);
    if (!ok)
        ShowUnwritable(path, kTransformationWhat);
    return ok;
}

bool Camera::LoadTransformation(const QString& path)
{
    ReportProgress("Camera", "Loading Camera Transformation", 10);
    const ScopedCNumericLocale cLocale;
    const ReadFile file = OpenForReading(path);
    int version = 0;
    int type = -1;
    mat4 matrix;
    bool ok = file != nullptr && std::fscanf(file.get(), "Version: %d|^^|Type: %d|^^|", &version, &type) == 2 &&
              (type == 0 || type == 1);
    if (ok)
        ReportProgress("Camera", "Loading Camera Transformation", 30);
    ok = ok && ReadMatrixRecord(file.get(), matrix);
    if (!ok) {
        ReportProgress("Camera", "Complete", 100);
        ShowUnreadable(path, kTransformationWhat);
        return false;
    }
    ReportProgress("Camera", "Loading Camera Transformation", 60);
    SetLocalMatrix(type == 0 ? matrix.InverseRigid() : matrix);
    ReportProgress("Camera", "Loading Camera Transformation", 90);
    ReportProgress("Camera", "Complete", 100);
    return true;
}

}  // namespace Tandrel
