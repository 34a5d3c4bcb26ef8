// The draped garment and the scene as OBJ files and vertex caches.
#include "GuiBase/MainFrameBase.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/StringUtility.h"
#include "Common/TRProgressManager.h"
#include "Common/VertexCacheFile.h"
#include "GuiBase/ObjExporter.h"
#include "GuiBase/View3DBase.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/DeformableBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Shape.h"
#include "Ingredient/Transformer3D.h"
#include "PatternEditor/Model/Pattern.h"

#include <QStringList>
#include <algorithm>

namespace Tandrel {

namespace {

// A plain function, so that a write job can hold it as its progress callback; without a progress
// manager the percentage is dropped.
void SetCachePercent(int percent)
{
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetPercent(percent);
}

// The cache's frames through the base mesh's numbering: every written
// particle, pattern by pattern in the cloth's order, mapped as asked.
class CacheExportJob {
public:
    // The frame buffer gets the animation's full vertex count, because ReadFrame fills it through
    // a bare pointer. The particle list is settled here once and serves all frames.
    CacheExportJob(const DeformableBodyAnimation& animation, const GarmentCloth& cloth,
                   const MatShape::ObjPatternMaps& maps, uint32_t writtenCount)
        : m_animation(animation), m_frame(animation.GetVertexCount())
    {
        // The index in a frame of the current piece's first particle. A null piece takes no
        // particles but still uses up its index p, since p is half of the key in maps.write.
        uint32_t offset = 0;
        const PatternList& patterns = cloth.GetPatterns();
        for (size_t p = 0; p < patterns.size(); ++p) {
            const uint32_t count = patterns[p] != nullptr ? patterns[p]->GetMeshVertexCount() : 0;
            for (uint32_t j = 0; j < count; ++j) {
                // With pieces of 4 and 3 vertices, vertex 2 of the second piece has the key {1, 2}
                // and sits at 4 + 2 = 6 in the frame.
                const auto flag = maps.write.find({static_cast<int32_t>(p), j});
                // A particle missing from the map counts as not written. The bounds test matters
                // because the frame source later indexes m_frame without checking.
                if (flag != maps.write.end() && flag->second && offset + j < m_frame.size())
                    m_particles.push_back(offset + j);
            }
            offset += count;
        }
        // Keeps the list from holding more particles than the base mesh has cloth vertices. The
        // minimum makes this a cut at most: a plain resize could pad the list with zeros, that is
        // with repeats of particle 0.
        m_particles.resize(std::min<size_t>(m_particles.size(), writtenCount));
    }

    // The job's source captures this object, which in turn refers to the animation, so both must
    // outlive any use of the job.
    VertexCacheFile::WriteJob Make(uint64_t first, uint64_t last, const ObjExportOptions& options, float timeScale)
    {
        VertexCacheFile::WriteJob job;
        job.first = first;
        job.last = last;
        job.vertexCount = static_cast<uint32_t>(m_particles.size());
        job.frameTimes = m_animation.GetFrameTimes();
        job.mapping.scale = options.scale;
        for (size_t k = 0; k < 3; ++k) {
            job.mapping.axes[k] = options.axes.axis[k];
            job.mapping.negate[k] = options.axes.negate[k];
        }
        // A frame rate of zero or less becomes 1, which also keeps the cast to unsigned from
        // turning a negative rate into a huge one.
        job.framesPerSecond =
            static_cast<uint32_t>(std::max(Library::Instance().GetMotionController().GetFramesPerSecond(), 1));
        job.timeScale = timeScale;
        job.progress = SetCachePercent;
        // Reads a whole frame into the shared buffer and picks the written particles from it, so
        // two calls must not overlap. Positions go out as recorded; scale and axes travel
        // separately in the job's mapping. A frame that cannot be read gives false.
        job.source = [this](uint64_t frame, std::vector<vec3>& positions) {
            if (!m_animation.ReadFrame(frame, m_frame.data()))
                return false;
            positions.resize(m_particles.size());
            for (size_t i = 0; i < m_particles.size(); ++i)
                positions[i] = m_frame[m_particles[i]];
            return true;
        };
        return job;
    }

private:
    const DeformableBodyAnimation& m_animation;
    std::vector<vec3> m_frame;
    std::vector<uint32_t> m_particles;
};

// The base mesh beside the cache, then the cache itself; false when either
// could not be written.
template <class Write>
bool ExportVertexCache(const QString& path, const DeformableBodyAnimation* animation, uint64_t first, uint64_t last,
                       const ObjExportOptions& options, float timeScale, Write&& write)
{
    GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    // The last frame is inclusive: with 10 recorded frames it may be at most 9. The test for empty
    // frame times also rules out a range over nothing.
    if (animation == nullptr || cloth == nullptr || animation->GetFrameTimes().empty() ||
        animation->GetFrameFile() == nullptr || first > last || last >= animation->GetFrameTimes().size())
        return false;
    ObjExporter exporter(cloth, options);
    uint32_t written = 0;
    MatShape::ObjPatternMaps maps;
    std::vector<MatShape*> shapes;
    // This has to come before the job is built, as it fills the maps and the written count that
    // choose the particles. It also refuses a cloth whose vertex count differs from the
    // animation's. The mesh files stay on disk if the cache itself fails afterwards.
    if (!exporter.ExportCacheBaseMesh(path, animation->GetVertexCount(), written, maps, shapes))
        return false;
    if (TRProgressManager* progress = Library::Instance().GetProgressManager())
        progress->SetProgress(QStringLiteral("Exporting Vertex Cache"), 0);
    // A named local rather than a temporary, because the writer calls back into it until write
    // returns.
    CacheExportJob job(*animation, *cloth, maps, written);
    // One name per exported shape, in the order in which the base mesh export listed them.
    QStringList channels;
    for (const MatShape* shape : shapes)
        channels.append(shape->GetName());
    return write(job.Make(first, last, options, timeScale), channels);
}

}  // namespace

// Writes the shapes with the cloth in the display mode that fits the thickness option. If the
// cloth is shown another way, it is switched for the export, its shapes are replaced in the list
// by the new ones, and the old mode is put back at the end.
bool MainFrameBase::ExportObj(const QString& path, const std::vector<MatShape*>& shapes,
                              const DeformableBodyAnimation* animation, uint64_t firstFrame, uint64_t lastFrame,
                              const ObjExportOptions& options)
{
    View3DBase* scene = GetScene3D();
    if (scene == nullptr)
        return false;
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    std::vector<MatShape*> exported = shapes;
    bool switched = false;
    int32_t savedMode = 0;
    const bool savedRender = library.IsRenderEnabled();
    const bool thick = options.thickness == 1;
    // Mode 0 fits thick output and mode 1 fits thin output; any other pairing switches. Mode 0
    // with thickness 0, for instance, goes through SetClothTexture, and a mode of 2 switches for
    // either thickness.
    if (cloth != nullptr && !((cloth->GetDisplayMode() == 0 && thick) || (cloth->GetDisplayMode() == 1 && !thick))) {
        // The pieces are shown the way they are to be written; their render
        // shapes are built anew for that.
        PatternList patterns;
        // The patterns are gathered while the given shapes still stand, since they are the link
        // from the old render shapes to the new ones.
        cloth->CollectPatternsOfShapes(shapes, patterns);
        // Shapes bound to the cloth leave the list before the switch, because their pointers must
        // not be used once the render shapes are rebuilt. Null entries and shapes without geometry
        // go as well.
        std::erase_if(exported, [cloth](const MatShape* shape) {
            return shape == nullptr || shape->GetShape() == nullptr || shape->GetShape()->GetBoundController() == cloth;
        });
        savedMode = cloth->GetDisplayMode();
        // Rendering is turned on for the rebuild whatever its state was; savedRender brings that
        // state back at the end.
        library.SetRenderEnabled(true);
        thick ? SetClothThick() : SetClothTexture();
        switched = true;
        QStringList names;
        std::vector<MatShape*> pieces;
        for (Pattern* pattern : patterns) {
            if (MatShape* render = pattern->GetRenderShape())
                pieces.push_back(render);
            pattern->CollectAttachedMatShapes(pieces, names);
        }
        patterns.clear();
        exported.insert(exported.begin(), pieces.begin(), pieces.end());
        // The cloth is asked for again after the switch instead of relying on the earlier pointer;
        // the restoring step below does the same.
        cloth = library.GetGarmentCloth();
    }
    // World matrices are brought up to date before any shape is written, whether or not the
    // display was switched.
    if (Transformer3D* root = scene->GetRoot())
        root->UpdateWorldMatrix();
    const bool ok = ObjExporter(cloth, options).Export(path, exported, animation, firstFrame, lastFrame);
    // Runs after a failed export too, so the user's display mode comes back either way. The render
    // flag is restored last, after the mode change and the redraw request.
    if (switched) {
        if (GarmentCloth* current = library.GetGarmentCloth())
            scene->SetClothDisplayMode(savedMode, current);
        scene->RequestRedraw();
        library.SetRenderEnabled(savedRender);
    }
    return ok;
}

// Of the three cache formats, this one takes the channel names, one per shape of the base mesh.
bool MainFrameBase::ExportMayaCache(const QString& path, const DeformableBodyAnimation* animation,
                                    uint64_t firstFrame, uint64_t lastFrame, const ObjExportOptions& options,
                                    bool /*oldMayaKind: both kinds share one body*/, float timeScale)
{
    return ExportVertexCache(path, animation, firstFrame, lastFrame, options, timeScale,
                             [&path](const VertexCacheFile::WriteJob& job, const QStringList& channels) {
                                 return VertexCacheFile::WriteMayaCache(path, channels, job);
                             });
}

// Takes no time scale from the caller; the job gets 1.0.
bool MainFrameBase::ExportPointCache2(const QString& path, const DeformableBodyAnimation* animation,
                                      uint64_t firstFrame, uint64_t lastFrame, const ObjExportOptions& options)
{
    return ExportVertexCache(path, animation, firstFrame, lastFrame, options, 1.0f,
                             [&path](const VertexCacheFile::WriteJob& job, const QStringList&) {
                                 return VertexCacheFile::WritePointCache2(path, job);
                             });
}

bool MainFrameBase::ExportMdd(const QString& path, const DeformableBodyAnimation* animation, uint64_t firstFrame,
                              uint64_t lastFrame, const ObjExportOptions& options, float timeScale, bool withRestFrame)
{
    return ExportVertexCache(path, animation, firstFrame, lastFrame, options, timeScale,
                             [&path, withRestFrame](const VertexCacheFile::WriteJob& job, const QStringList&) {
                                 return VertexCacheFile::WriteMdd(path, job, withRestFrame);
                             });
}

// Plays the animations over the time span and records the cloth at each step into one new
// animation, which the caller owns. Null comes back without animations or without a cloth.
// Sampling moves the cloth, so its positions are saved first and put back at the end.
std::unique_ptr<DeformableBodyAnimation> MainFrameBase::SampleClothAnimation(
    const std::vector<DeformableBodyAnimation*>& animations, float startTime, float endTime)
{
    Library& library = Library::Instance();
    GarmentCloth* cloth = library.GetGarmentCloth();
    if (animations.empty() || cloth == nullptr)
        return nullptr;
    // Where the pieces are now, in the layout frames use, to go back to.
    std::vector<vec3> kept;
    for (const Pattern* pattern : cloth->GetPatterns()) {
        if (pattern == nullptr)
            continue;
        const std::vector<vec3>& points = pattern->GetPositions3D();
        const size_t count = pattern->GetMeshVertexCount();
        // A piece may hold fewer points than its mesh has vertices. With 10 vertices and 8 points,
        // 8 are copied and 2 filler entries follow, so that the next piece still starts at its
        // proper offset.
        const size_t present = std::min(count, points.size());
        kept.insert(kept.end(), points.begin(), points.begin() + static_cast<std::ptrdiff_t>(present));
        kept.resize(kept.size() + (count - present));
    }
    auto sampled = std::make_unique<DeformableBodyAnimation>(QStringLiteral("tmpAni"), cloth->GetPlaybackMesh());
    // At 4 frames per second the step is 0.25, and a span from 0 to 1 gives five samples, both
    // ends included. The small tolerance in the loop keeps rounding from losing the last one. A
    // rate below 1 is raised to 1 to avoid dividing by zero.
    const float step = 1.0f / static_cast<float>(std::max(library.GetMotionController().GetFramesPerSecond(), 1));
    // Time grows by repeated addition, the way playback steps through it;
    // a span so long that the step no longer moves the time ends there.
    for (float t = startTime; FloatLessOrEqual(t, endTime + 1e-5f) && t + step > t; t += step) {
        // Starts at false for each sampled time and is handed to all animations of that step.
        bool applied = false;
        for (DeformableBodyAnimation* animation : animations) {
            if (animation != nullptr)
                animation->Apply(t, step, applied);
        }
        // A second pass, so that no target is reset before all animations have been applied for
        // this time; the frame is recorded after both passes.
        for (DeformableBodyAnimation* animation : animations) {
            if (animation != nullptr)
                animation->ResetTarget();
        }
        sampled->Record(t);
    }
    // The saved layout goes back through the same call that applies a recorded frame, which is why
    // it had to be padded to full piece sizes.
    cloth->ApplyAnimationFrame(true, static_cast<uint32_t>(kept.size()), kept.data(), kept.data(), 0.0f);
    return sampled;
}

}  // namespace Tandrel
