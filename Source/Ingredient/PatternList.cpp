#include "Ingredient/PatternList.h"

#include "PatternEditor/Pattern.h"

namespace Tandrel {
namespace {

int32_t Find(const PatternList::SolverMap& map, const PatternList::SolverKey& key)
{
    const auto it = map.find(key);
    return it == map.end() ? -1 : it->second;
}

}  // namespace

PatternList::PatternList(bool ownsPatterns)
    : TransformerVector<Pattern*>(ownsPatterns)
{
}

PatternList::PatternList(const PatternList& other) = default;

PatternList::~PatternList() = default;

PatternList& PatternList::Assign(const PatternList& other)
{
    if (&other == this)
        return *this;
    std::vector<Pattern*>::operator=(other);
    CopySets(other);
    return *this;
}

void PatternList::Clear(bool)
{
    if (OwnsElements())
        DeleteElements();
    clear();
    m_sizeNames.clear();
    m_currentSizeIndex = 0;
}

void PatternList::CopySets(const PatternList& other)
{
    m_vertexMap = other.m_vertexMap;
    m_triangleMap = other.m_triangleMap;
}

int32_t PatternList::GetSolverVertexIndex(const SolverKey& key) const
{
    return Find(m_vertexMap, key);
}

int32_t PatternList::GetSolverTriangleIndex(const SolverKey& key) const
{
    return Find(m_triangleMap, key);
}

}  // namespace Tandrel
