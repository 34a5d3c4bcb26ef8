#pragma once

#include "Ingredient/vec3.h"

#include <QString>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Tandrel {

class Transformer;
class Transformer3D;
struct ElementSelectionState;

// The avatar of the document: its loaded body node, the ids of its root
// joints and its measures.
class Avatar {
public:
    Avatar() = default;
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;
    virtual ~Avatar();

    // The loaded avatar's top node (not owned); null when none is loaded.
    Transformer3D* GetRoot() const { return m_root; }
    void SetRoot(Transformer3D* root) { m_root = root; }
    bool IsLoaded() const { return m_root != nullptr; }

    // How the avatar is drawn: 1 shaded fill, 2 fill only, 3 wireframe.
    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode) { m_displayMode = mode; }

    // Element ids of the root joints of the loaded avatars (the first joint
    // found depth-first under each loaded avatar node).
    std::vector<uint32_t>& GetRootJointIds() { return m_rootJointIds; }
    const std::vector<uint32_t>& GetRootJointIds() const { return m_rootJointIds; }

    // Nothing when no avatar is loaded. Otherwise the document's boards and
    // arrangement points are deleted (each once, whichever of its lists held
    // it) and their lists emptied, their file records forgotten, and the
    // document purged of unreferenced elements.
    void Clear();

    // The centre of the union of the bounding boxes of the avatar's skin
    // controllers; the origin without any.
    void GetBoundingBoxCenter(vec3& out) const;

    // Every node under the avatar's root, by name.
    void CollectNodesByName(std::map<std::string, Transformer*>& out) const;
    // A handle-only record for each selected measure, in list order.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) const;

    // The measures file. Nothing is written or read yet: both answer false.
    bool SaveMeasuresFile(const QString& path);
    bool LoadMeasuresFile(const QString& path, bool merge);

private:
    Transformer3D* m_root = nullptr;
    std::vector<uint32_t> m_rootJointIds;
    int32_t m_displayMode = 1;
};

}  // namespace Tandrel
