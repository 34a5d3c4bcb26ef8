/*
 * Holds strips through unique_ptr, so clearing or destroying the list deletes them, while a move
 * hands them over and a copy takes none.
 */
#include "PatternEditor/Sewing/DetailedLineList.h"

#include "PatternEditor/Sewing/DetailedParametricLine.h"

#include <utility>

namespace Tandrel {

DetailedLineList::DetailedLineList() = default;

DetailedLineList::DetailedLineList(const DetailedLineList&) {}

DetailedLineList& DetailedLineList::operator=(const DetailedLineList& other)
{
    if (this != &other)
        Clear();
    return *this;
}

DetailedLineList::DetailedLineList(DetailedLineList&&) noexcept = default;

DetailedLineList& DetailedLineList::operator=(DetailedLineList&&) noexcept = default;

DetailedLineList::~DetailedLineList() = default;

void DetailedLineList::Clear()
{
    m_Lines.clear();
}

DetailedParametricLine& DetailedLineList::Append(std::unique_ptr<DetailedParametricLine> line)
{
    m_Lines.push_back(std::move(line));
    // The strip lives on the heap, so this reference survives growth of the vector, until Clear.
    return *m_Lines.back();
}

}  // namespace Tandrel
