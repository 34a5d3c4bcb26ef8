#pragma once
// The OBJ, OBJ-sequence and vertex-cache writers of the draped garment, as
// the save dispatcher calls them. The main window forwards them to the
// core's writers.
#include "Files/ImportExportOptions.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace Tandrel {
class DeformableBodyAnimation;
class MatShape;
}

class ClothExportWriters {
public:
    virtual ~ClothExportWriters() = default;

    // One animation sampled from the cloth animations over [start, end]; null
    // when nothing could be sampled.
    virtual std::unique_ptr<Tandrel::DeformableBodyAnimation> SampleClothAnimation(
        const std::vector<Tandrel::DeformableBodyAnimation*>& animations, float start, float end) = 0;
    // animation null: the chosen shapes as one OBJ file; else the frames as
    // an OBJ sequence.
    virtual bool ExportObj(const QString& path, const std::vector<Tandrel::MatShape*>& shapes,
                           Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame, uint64_t lastFrame,
                           const ImportExportOptions& options) = 0;
    virtual bool ExportMayaCache(const QString& path, Tandrel::DeformableBodyAnimation* animation,
                                 uint64_t firstFrame, uint64_t lastFrame, const ImportExportOptions& options,
                                 bool oldMaya, float timeScale) = 0;
    virtual bool ExportPointCache2(const QString& path, Tandrel::DeformableBodyAnimation* animation,
                                   uint64_t firstFrame, uint64_t lastFrame, const ImportExportOptions& options) = 0;
    virtual bool ExportMdd(const QString& path, Tandrel::DeformableBodyAnimation* animation, uint64_t firstFrame,
                           uint64_t lastFrame, const ImportExportOptions& options, float timeScale,
                           bool withRestFrame) = 0;
};
