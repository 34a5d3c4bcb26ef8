#pragma once

#include "Ingredient/TransformerVector.h"

#include <QString>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace Tandrel {

class Pattern;

// The pattern pieces of the pattern editor and of the cloth controller. The
// cloth controller fills the two solver maps when it builds the cloth; they
// map (index inside a piece, the piece's position in the list) to the
// solver's particle or triangle.
class PatternList : public TransformerVector<Pattern*> {
public:
    // (index inside one piece, the piece's position in the list).
    using SolverKey = std::pair<uint32_t, uint32_t>;
    using SolverMap = std::map<SolverKey, int32_t>;

    explicit PatternList(bool ownsPatterns = false);
    // Copies the pointers (never the pieces), the owns-elements flag, both
    // maps, the size names and the index.
    PatternList(const PatternList& other);
    // Replaces the pointers and both maps with other's; the size names, the
    // index and the owns-elements flag stay.
    PatternList& Assign(const PatternList& other);
    PatternList& operator=(const PatternList& other) { return Assign(other); }
    ~PatternList() override;

    // Deletes the pieces only when the list owns them, whatever the argument
    // says; empties the list and the size names and resets the index. The
    // solver maps are left to the cloth controller.
    void Clear(bool deleteElements) override;

    // Replaces both solver maps with copies of other's.
    void CopySets(const PatternList& other);

    // -1 when the key is absent.
    int32_t GetSolverVertexIndex(const SolverKey& key) const;
    int32_t GetSolverTriangleIndex(const SolverKey& key) const;
    void SetSolverVertexIndex(const SolverKey& key, int32_t index) { m_vertexMap[key] = index; }
    void SetSolverTriangleIndex(const SolverKey& key, int32_t index) { m_triangleMap[key] = index; }

    const std::vector<QString>& GetSizeNames() const { return m_sizeNames; }
    void SetSizeNames(const std::vector<QString>& names) { m_sizeNames = names; }
    int32_t GetCurrentSizeIndex() const { return m_currentSizeIndex; }
    void SetCurrentSizeIndex(int32_t index) { m_currentSizeIndex = index; }

private:
    SolverMap m_vertexMap;
    SolverMap m_triangleMap;
    std::vector<QString> m_sizeNames;
    int32_t m_currentSizeIndex = 0;
};

}  // namespace Tandrel
