#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// The records of an AMX pattern file, as the AMX reader keeps them for the
// pattern editor: parts of the current size, seams, arrangement placements.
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

// A point of an AMX line. After reading, the type is the program's: 0 corner,
// 3 control point of a cubic Bezier curve, 4 control point of an arc (notch
// and button lines keep the file's types).
struct AmxPoint {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    int32_t m_Type = 0;
};

// What an AMX line belongs to.
enum AmxLineKind : int32_t {
    kAmxPartLine = 0,
    kAmxSewLine = 1,
    kAmxNotchLine = 2,
    kAmxButtonLine = 3,
    kAmxLinkMarkLine = 5,
    kAmxInternalLine = 6,
};

// Lines hold their points by value: where the file's lines share a joint, the
// clean-up has already dropped the repeated point, so chained lines meet with
// one point at each joint.
struct AmxLine {
    // The sew line that stands for the part's mirror axis.
    bool m_MirrorAxis = false;
    int32_t m_Kind = kAmxPartLine;
    std::vector<AmxPoint> m_Points;
    int32_t m_GID = 0;
    int32_t m_MirGID = 0;
};

// One placement of a part: the piece with m_GID and its mirrored piece with
// m_MirrorGID, shown as the arrangement pass found them.
struct AmxPosition {
    float m_PartX = 0.0f;
    float m_PartY = 0.0f;
    float m_X0 = 0.0f;
    float m_Y0 = 0.0f;
    float m_X1 = 0.0f;
    float m_Y1 = 0.0f;
    bool m_IsMirrored = false;
    bool m_ArrangeNormal = false;
    int32_t m_GID = 0;
    int32_t m_MirrorGID = 0;
    bool m_NormalVisible = false;
    bool m_MirrorVisible = false;
};

struct AmxNotch {
    std::vector<AmxLine> m_Lines;
    float m_Radius = 0.0f;
    float m_CenterX = 0.0f;
    float m_CenterY = 0.0f;
};

struct AmxButton {
    std::vector<AmxLine> m_Lines;
    // Only a round ellipse (height equal to width) gives a radius.
    float m_Radius = 0.0f;
    float m_CenterX = 0.0f;
    float m_CenterY = 0.0f;
    bool m_HasEllipse = false;
};

// Internal lines of one "internallines" element, or one internal point.
struct AmxInternalGroup {
    std::vector<AmxLine> m_Lines;
    int32_t m_GID = 0;
    int32_t m_MirrorGID = 0;
    bool m_Closed = false;
    bool m_IsHole = false;
    float m_FoldAngle = 0.0f;
};

// A picture laid under a part; its placement carries only the angle and the
// path the "imagesrc" element gives.
struct AmxBaseImage {
    int32_t m_ImageID = 0;
    AmxTexturePlacement m_Texture;
    bool m_IsVisibleNormal = false;
    bool m_IsVisibleMirror = false;
    float m_Width = 0.0f;
    float m_Height = 0.0f;
    float m_X = 0.0f;
    float m_Y = 0.0f;
    uint32_t m_GID = 0;
    uint32_t m_MirrorGID = 0;
    float m_BoxAngle = 0.0f;
};

// One pattern part of the file's current size.
struct AmxPart {
    float m_X = 0.0f;
    float m_Y = 0.0f;
    std::vector<AmxPosition> m_Positions;
    std::vector<AmxLine> m_SewLines;
    std::vector<AmxLine> m_Lines;
    std::vector<AmxButton> m_Buttons;
    std::vector<std::vector<AmxLine>> m_LinkMarks;
    std::vector<AmxInternalGroup> m_InternalGroups;
    std::vector<AmxNotch> m_Notches;
    std::vector<AmxBaseImage> m_BaseImages;
    int32_t m_GID = 0;
    QString m_Name;
    bool m_IsSetMirror = false;
};

struct AmxSeamRatio {
    float m_Ratio = 0.0f;
    int32_t m_GID = 0;
};

struct AmxSeamSide {
    std::vector<AmxSeamRatio> m_Ratios;
    // The side runs along an internal group of some part rather than a sew line.
    bool m_OnInternalLine = false;
    int32_t m_PartsID = 0;
    int32_t m_PosID = 0;
    int32_t m_GID = 0;
    bool m_IsReverse = false;
};

struct AmxSeam {
    std::vector<AmxSeamSide> m_Sides;
    int32_t m_GID = 0;
    float m_FoldAngle = 0.0f;
};

// The name of the arrangement point the record places its piece on.
inline QString GetAmxPartPlacementName(const AmxArrangement& record)
{
    return record.m_Placement;
}

}  // namespace Tandrel
