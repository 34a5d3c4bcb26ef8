/*
 * Imports Maya, PC2 and MDD vertex caches as an animation of one mesh. Each import function builds
 * a mapping and a CacheImport, lets VertexCacheFile push frames through the sink, and then hands
 * the read result to Finish. The sink and Finish share the animation and the count flag held in
 * the CacheImport, so Finish has to run after the read has ended.
 */
#include "GuiBase/SceneGraph.h"

#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/TRProgressManager.h"
#include "Common/VertexCacheFile.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"

#include <QCoreApplication>

#include <memory>
#include <vector>

namespace Tandrel {

namespace {

QString CacheText(const char* text)
{
    return QCoreApplication::translate("SceneGraph", text);
}

VertexCacheFile::Progress CacheProgress(const char* title)
{
    // The lambda keeps only the pointer to the title, so the text must outlive the reader's use of
    // it; the callers pass string literals. The manager is looked up on each call and skipped when
    // there is none.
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

// A cache import onto one mesh. The frames go into the new animation's
// frame file as the reader finds them, so memory holds one frame, not the
// whole cache; the animation exists only once a frame of the mesh's vertex
// count came.
class CacheImport {
public:
    // The mesh is held by reference, which is why the import functions return on a null target
    // before they construct this.
    CacheImport(const QString& path, InteractiveMesh& target) : m_path(path), m_target(target) {}

    VertexCacheFile::FrameSink Sink()
    {
        // Captures this object, so the CacheImport must stay in place until the reader has
        // finished with the sink.
        return [this](const std::vector<vec3>& positions, float time) {
            // Every frame of a cache has the count of the first.
            if (!DeformableBodyAnimation::FrameFits(m_target, positions.size())) {
                // The flag is kept beside the return value because Finish has to know of a
                // mismatch even when the read result itself reports no error.
                m_countDiffers = true;
                return false;
            }
            // Created on the first accepted frame with empty frame and time lists; that frame is
            // then added like the later ones.
            if (m_animation == nullptr)
                m_animation = std::make_unique<DeformableBodyAnimation>(
                    GetFileNameFromPath(m_path), &m_target, std::vector<std::vector<vec3>>(), std::vector<float>(),
                    static_cast<int32_t>(positions.size()));
            m_animation->AddFrame(positions, time);
            return true;
        };
    }

    // What every cache import ends with: the animation when the counts
    // agree, the records and parameters in every case.
    void Finish(Camera* camera, VertexCacheFile::ReadResult result, const VertexCacheMapping& mapping,
                bool byFrameRate, float rateOrTimeScale, const char* title)
    {
        Library& library = Library::Instance();
        // A refused file ends the progress as a finished import does.
        const VertexCacheFile::Progress complete = CacheProgress("Complete");
        // The failing results return from inside the switch, before the recent file and the import
        // settings are touched. Only a completed read, with or without matching counts, goes on to
        // record them.
        switch (result) {
        case VertexCacheFile::ReadResult::kRead:
            break;
        case VertexCacheFile::ReadResult::kDescriptionMissing:
            ShowInformationMessage(CacheText("XML file not found. Animation data could not be loaded properly."));
            // A missing description shows both messages, one after the other; an invalid one shows
            // only the second.
            [[fallthrough]];
        case VertexCacheFile::ReadResult::kDescriptionInvalid:
            ShowInformationMessage(CacheText("No XML file found!"));
            complete(100);
            return;
        case VertexCacheFile::ReadResult::kSameStartEnd:
            ShowInformationMessage(
                CacheText("Failed to load cache data because it has the same start and end frame."));
            complete(100);
            return;
        case VertexCacheFile::ReadResult::kOpenFailed:
        case VertexCacheFile::ReadResult::kDamaged:
            ShowInformationMessage(CacheText("Failed to load file"));
            complete(100);
            return;
        }

        // A cache that read well but delivered no frame leaves the animation null and ends in the
        // same message as a differing count.
        if (!m_countDiffers && m_animation != nullptr) {
            AnimationController& motion = library.GetMotionController();
            // The rate is taken from the animation before the next line moves it away and leaves
            // the pointer null.
            motion.SetFramesPerSecond(m_animation->EstimateFrameRate());
            motion.AddAnimation(std::move(m_animation), true);
            motion.SetCurrentTimeValue(motion.GetStartTime());
            if (camera != nullptr)
                camera->SetFrontView(3000.0f);
            CacheProgress(title)(95);
        } else {
            ShowInformationMessage(CacheText("Failed to load - different vertex count. Please check if the vertex "
                                             "counts of Object and Vertex Cache are same."));
        }
        library.GetRecentFileInfo(Library::kRecentMotion).SetFile(m_path);
        ImportSettings& settings = library.GetImportSettings();
        settings.m_pointCacheShapeName = QStringLiteral("PLZ");
        settings.m_scale[ImportSettings::kAnimationSlot] = mapping.scale;
        settings.m_axes[ImportSettings::kAnimationSlot] = mapping.axes;
        settings.m_axisFlips[ImportSettings::kAnimationSlot] = mapping.negate;
        // The caller's last number is either frames per second or a time scale, and just the
        // matching setting is overwritten. Point caches store 24, for example, as the frame rate,
        // while Maya and MDD imports leave that field alone and store their time scale.
        if (byFrameRate)
            settings.m_frameRate = rateOrTimeScale;
        else
            settings.m_timeScale = rateOrTimeScale;
        complete(100);
    }

private:
    QString m_path;
    InteractiveMesh& m_target;
    std::unique_ptr<DeformableBodyAnimation> m_animation;
    bool m_countDiffers = false;
};

}  // namespace

void SceneGraph::ImportMayaCache(const QString& path, InteractiveMesh* target, float scale, int32_t axisX,
                                 int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ,
                                 float timeScale)
{
    // Without a mesh the import ends silently: no message, no progress and no change to the
    // settings.
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    CacheImport import(path, *target);
    const auto result =
        VertexCacheFile::ReadMayaCache(path, mapping, timeScale, import.Sink(), CacheProgress("Import Maya Cache"));
    import.Finish(m_camera, result, mapping, false, timeScale, "Import Maya Cache");
}

void SceneGraph::ImportPointCache2(const QString& path, InteractiveMesh* target, float scale, int32_t axisX,
                                   int32_t axisY, int32_t axisZ, bool negateX, bool negateY, bool negateZ,
                                   float framesPerSecond)
{
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    CacheImport import(path, *target);
    // The frame rate is used twice, by the reader and again in Finish, where the true argument
    // marks it as a rate.
    const auto result = VertexCacheFile::ReadPointCache2(path, mapping, framesPerSecond, import.Sink(),
                                                         CacheProgress("Import Point Cache"));
    import.Finish(m_camera, result, mapping, true, framesPerSecond, "Import Point Cache");
}

void SceneGraph::ImportMdd(const QString& path, InteractiveMesh* target, float scale, int32_t axisX, int32_t axisY,
                           int32_t axisZ, bool negateX, bool negateY, bool negateZ, float timeScale,
                           bool withRestFrame)
{
    if (target == nullptr)
        return;
    const VertexCacheMapping mapping = CacheMapping(scale, axisX, axisY, axisZ, negateX, negateY, negateZ);
    CacheImport import(path, *target);
    // The rest frame switch concerns only the reader; it is not stored with the other import
    // settings.
    const auto result = VertexCacheFile::ReadMdd(path, mapping, timeScale, withRestFrame, import.Sink(),
                                                 CacheProgress("Import MDD Cache"));
    import.Finish(m_camera, result, mapping, false, timeScale, "Import MDD Cache");
}

}  // namespace Tandrel
