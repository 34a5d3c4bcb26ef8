#pragma once

#include <vector>

namespace Tandrel {

class Transformer;

// A plain list of scene-tree nodes that never deletes them (undo records keep
// the nodes they act on this way).
class TransformerList : public std::vector<Transformer*> {
public:
    TransformerList() = default;
    TransformerList(const TransformerList&) = default;
    TransformerList& operator=(const TransformerList&) = default;
    virtual ~TransformerList() = default;
};

}  // namespace Tandrel
