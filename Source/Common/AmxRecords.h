#pragma once

#include <QString>
#include <cstdint>
#include <memory>

// Placement records of an AMX pattern file, as the AMX reader keeps them for
// the pattern editor.
namespace Tandrel {

// A texture laid on the placed pieces of one arrangement group; the records
// of the group share it.
struct AmxTexturePlacement {
    // Empty when the file named a picture that does not exist.
    QString m_Path;
    float m_TranslationX = 0.0f;
    float m_TranslationY = 0.0f;
    float m_ScaleX = 0.0f;
    float m_ScaleY = 0.0f;
    float m_Angle = 0.0f;
};

// One "normalPos" or "mirrorPos": the piece with that GID goes on the
// arrangement point named by the placement.
struct AmxArrangement {
    int32_t m_GID = 0;
    // For a mirror record, the GID of the normal record before it in its group.
    int32_t m_NormalGID = 0;
    bool m_Visible = false;
    QString m_Placement;
    float m_Orientation = 0.0f;
    int32_t m_Offset = 0;
    bool m_IsMirror = false;
    std::shared_ptr<const AmxTexturePlacement> m_Texture;
};

// The name of the arrangement point the record places its piece on.
inline QString GetAmxPartPlacementName(const AmxArrangement& record)
{
    return record.m_Placement;
}

}  // namespace Tandrel
