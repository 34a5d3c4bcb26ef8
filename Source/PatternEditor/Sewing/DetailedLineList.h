#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Tandrel {

class DetailedParametricLine;

// The detailed strips laid along one span, owned by the list. The strips
// are built on their owner's span: a copy of the owner (a copied seam side)
// lies elsewhere, so a copied list starts empty and an assigned-to list is
// emptied. Strips are never shared between owners, nor leaked when the
// owner lays new ones.
class DetailedLineList {
public:
    using Storage = std::vector<std::unique_ptr<DetailedParametricLine>>;

    DetailedLineList();
    DetailedLineList(const DetailedLineList&);
    DetailedLineList& operator=(const DetailedLineList&);
    DetailedLineList(DetailedLineList&&) noexcept;
    DetailedLineList& operator=(DetailedLineList&&) noexcept;
    ~DetailedLineList();

    // Releases every strip.
    void Clear();
    // Takes the strip over; returns it.
    DetailedParametricLine& Append(std::unique_ptr<DetailedParametricLine> line);

    size_t size() const { return m_Lines.size(); }
    bool empty() const { return m_Lines.empty(); }
    DetailedParametricLine& operator[](size_t i) const { return *m_Lines[i]; }
    Storage::const_iterator begin() const { return m_Lines.begin(); }
    Storage::const_iterator end() const { return m_Lines.end(); }

private:
    Storage m_Lines;
};

}  // namespace Tandrel
