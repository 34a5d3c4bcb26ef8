#include "GuiBase/SceneGraph.h"

#include "Cloth/Solver/InteractiveMesh.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "Common/VertexCacheFile.h"
#include "Ingredient/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/DeformableBodyAnimation.h"
#include "Ingredient/Library.h"

#include <QCoreApplication>

#include <memory>

namespace Tandrel {

namespace {

// The slot of the animation in the Library's import settings.
constexpr std::size_t kAnimationImportSlot = 2;

QString CacheText(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

VertexCacheFile::Progress CacheProgress(const char* title)
{
    return [title](int percent) {
        if (TRProgressManager* progress = Library::Instance().GetProgressManager())
            progress->SetProgress(CacheText(title), percent);
    };
}

VertexCacheMapping CacheMapping(float scale, int32_t axisX, int32_t axisY, int32_t axisZ, bool negateX, bool negateY,
                                bool negateZ)
{
    return VertexCacheMapping{scale, {axisX, axisY, axisZ}, {negateX, negateY, negateZ}};
}

// What every cache import ends with: the animation when the counts agree,
// the records and parameters in every case.
void FinishCacheImport(Camera* camera, const QString& path, InteractiveMesh& target, VertexCacheFrames& read,
                       VertexCacheFile::ReadResult result, const VertexCacheMapping& mapping, bool byFrameRate,
                       float rateOrTimeScale, const char* title)
{
    Library& library = Library::Instance();
    const VertexCacheFile::Progress progress = CacheProgress(title);
    switch (result) {
    case VertexCacheFile::ReadResult::kRead:
        break;
    case VertexCacheFile::ReadResult::kDescriptionMissing:
        ShowInformationMessage(CacheText("XML file not found. Animation data could not be loaded properly."));
        [[fallthrough]];
    case VertexCacheFile::ReadResult::kDescriptionInvalid:
        ShowInformationMessage(CacheText("No XML file found!"));
        progress(100);
        return;
    case VertexCacheFile::ReadResult::kSameStartEnd:
        ShowInformationMessage(CacheText("Failed to load cache data because it has the same start and end frame."));
        progress(100);
        return;
    case VertexCacheFile::ReadResult::kOpenFailed:
    case VertexCacheFile::ReadResult::kDamaged:
        ShowInformationMessage(CacheText("Failed to load file"));
        progress(100);
        return;
    }

    if (target.GetVertexCount() == read.vertexCount) {
        auto animation = std::make_unique<DeformableBodyAnimation>(GetFileNameFromPath(path), &target, read.frames,
                                                                   read.times, static_cast<int32_t>(read.vertexCount));
        read = VertexCacheFrames();
        AnimationController& motion = library.GetMotionController();
        motion.SetFramesPerSecond(animation->EstimateFrameRate());
        motion.AddAnimation(std::move(animation), true);
        motion.SetCurrentTimeValue(motion.GetStartTime());
        if (camera != nullptr)
            camera->SetFrontView(3000.0f);
        progress(95);
    } else {
        ShowInformationMessage(CacheText("Failed to load - different vertex count. Please check if the vertex counts "
                                         "of Object and Vertex Cache are same."));
    }
    library.GetRecentFileInfo(Library::kRecentMotion).SetFile(path);
    ImportSettings& settings = library.GetImportSettings();
    settings.m_pointCacheShapeName = QStringLiteral("PLZ");
    settings.m_scale[kAnimationImportSlot] = mapping.scale;
    settings.m_axes[kAnimationImportSlot] = mapping.axes;
    settings.m_axisFlips[kAnimationImportSlot] = mapping.negate;
    if (byFrameRate)
        settings.m_frameRate = rateOrTimeScale;
    else
        settings.m_timeScale = rateOrTimeScale;
    CacheProgress("Complete")(100);
}

}  // namespace

void SceneGraph::ImportMayaCache(const QString& path, InteractiveMesh* target, float scale, int32_t axisX,
                                 int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ,
                                 float timeScale)
{
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    VertexCacheFrames read;
    const auto result =
        VertexCacheFile::ReadMayaCache(path, mapping, timeScale, read, CacheProgress("Import Maya Cache"));
    FinishCacheImport(m_camera, path, *target, read, result, mapping, false, timeScale, "Import Maya Cache");
}

void SceneGraph::ImportPointCache2(const QString& path, InteractiveMesh* target, float scale, int32_t axisX,
                                   int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ,
                                   float framesPerSecond)
{
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    VertexCacheFrames read;
    const auto result = VertexCacheFile::ReadPointCache2(path, mapping, framesPerSecond, read,
                                                         CacheProgress("Import Point Cache"));
    FinishCacheImport(m_camera, path, *target, read, result, mapping, true, framesPerSecond, "Import Point Cache");
}

void SceneGraph::ImportMdd(const QString& path, InteractiveMesh* target, float scale, int32_t axisX, int32_t axisY,
                           int32_t axisZ, bool negateX, bool negateY, bool negateZ, float timeScale,
                           bool withRestFrame)
{
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    VertexCacheFrames read;
    const auto result = VertexCacheFile::ReadMdd(path, mapping, timeScale, withRestFrame, read,
                                                 CacheProgress("Import MDD Cache"));
    FinishCacheImport(m_camera, path, *target, read, result, mapping, false, timeScale, "Import MDD Cache");
}

}  // namespace Tandrel
