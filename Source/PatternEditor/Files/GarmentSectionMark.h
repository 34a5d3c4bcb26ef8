#pragma once

#include <cstddef>
#include <vector>

namespace Tandrel {

class Fabric;
class PatternEditor;

// Where the editor's lists ended before a garment section was read into
// them, so that a load refused later can take out again exactly what it
// added: the pieces (children of the editor), the seams, the sub-layers and
// the fabrics made for it.
class GarmentSectionMark {
public:
    explicit GarmentSectionMark(PatternEditor& editor);

    size_t GetFirstPattern() const { return m_firstPattern; }
    size_t GetFirstSeam() const { return m_firstSeam; }
    size_t GetFirstSubLayer() const { return m_firstSubLayer; }

    // Releases everything behind the mark. The fabrics leave the document
    // first, so that releasing the pieces cannot purge them twice.
    void TakeOutAdditions(const std::vector<Fabric*>& newFabrics);

private:
    PatternEditor& m_editor;
    size_t m_firstPattern = 0;
    size_t m_firstSeam = 0;
    size_t m_firstSubLayer = 0;
};

}  // namespace Tandrel
