/*
 * Switches a set of shapes between two fabric lists that run parallel to them, index by index. The
 * constructor takes its counts before it rebuilds the faces; the exchange then swaps the lists and
 * applies the one now in second place. One routine serves both directions, so undo and redo must
 * alternate.
 */
#include "PatternEditor/UndoScene/UnReChangeFabric.h"

#include "Common/TRAssert.h"
#include "Ingredient/Library/Library.h"
#include "PatternEditor/Editor/Editor2D.h"
#include "PatternEditor/Fabric/Fabric.h"

#include <utility>

namespace Tandrel {

namespace {

// A null entry keeps its place in the list but takes no count. A fabric named for three shapes
// gets three counts, matching the three the destructor gives back.
void HoldFabrics(const std::vector<Fabric*>& fabrics)
{
    for (Fabric* fabric : fabrics) {
        if (fabric != nullptr)
            fabric->PlusRefer();
    }
}

}  // namespace

UnReChangeFabric::UnReChangeFabric(Editor2D* editor, const std::vector<Fabric*>& fabricsBefore,
                                   const std::vector<Fabric*>& fabricsAfter, const std::vector<FabricShape2D*>& shapes)
    : UnReFunctionCloth(editor), m_before(fabricsBefore), m_after(fabricsAfter), m_placement(shapes)
{
    // Without one fabric on each side per shape the record changes nothing.
    if (!trAssert(m_before.size() == shapes.size() && m_after.size() == shapes.size(), __FILE__, __LINE__)) {
        m_before.clear();
        m_after.clear();
    }
    HoldFabrics(m_before);
    HoldFabrics(m_after);
    m_placement.RebuildFaces();
    Refresh();
}

// The fabrics stay in the document's lists; a later purge takes those
// nobody holds any more.
UnReChangeFabric::~UnReChangeFabric()
{
    for (const std::vector<Fabric*>* fabrics : {&m_before, &m_after}) {
        for (Fabric* fabric : *fabrics) {
            if (fabric != nullptr)
                fabric->MinusRefer();
        }
    }
}

void UnReChangeFabric::Undo(Editor2D* editor)
{
    SwapSyncFlag(editor);
    // With A before and B after, this first leaves A in m_after to be applied; the next call
    // brings B back.
    std::swap(m_before, m_after);
    m_placement.ApplyFabrics(m_after);
    Refresh();
}

void UnReChangeFabric::Refresh()
{
    Library& library = Library::Instance();
    library.RefreshFabricList();
    library.RedrawViews();
}

}  // namespace Tandrel
