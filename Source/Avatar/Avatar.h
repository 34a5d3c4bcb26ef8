#pragma once

#include "Avatar/Body.h"
#include "Avatar/BodyLengthRange.h"
#include "Avatar/BodySegment.h"
#include "Avatar/BodyWidthRange.h"
#include "Avatar/Measure.h"
#include "Ingredient/ElementVector.h"
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QXmlStreamWriter;

namespace Tandrel {

class ArticulatedBodyAnimation;
class InteractiveMesh;
class MatShape;
class SkinController;
class Transformer;
class Transformer3D;
struct ElementSelectionState;

// The one avatar of the document: its scene subtree (skinned meshes and the
// skeleton), the choice of the main skin, the body record and segments that
// drive resizing, the measurement range tables, the body-space grid of sample
// bodies and the size morph.
class Avatar {
public:
    // Frames of sample bodies: frames along the height, samples within a
    // frame along the width.
    using BodySpace = std::vector<std::vector<Body>>;

    // A body-space cell: the height parameter t, the width parameter s and
    // the four corner samples (first index the frame, second the sample).
    struct Cell {
        float t = 0.0f;
        float s = 0.0f;
        const Body* b00 = nullptr;
        const Body* b01 = nullptr;
        const Body* b10 = nullptr;
        const Body* b11 = nullptr;
    };

    // The 26 measurements in the order of the measurement vector.
    static constexpr std::size_t kMeasurementCount = 26;
    static constexpr std::size_t kNamedMeasurementCount = 25;
    // The name of measurement i (i below 25), as the size XML and the
    // stored garment values know it.
    static QString GetMeasurementName(std::size_t position);

    Avatar();
    Avatar(const Avatar&) = delete;
    Avatar& operator=(const Avatar&) = delete;
    virtual ~Avatar();

    // ---- Life cycle and loading ----
    // Resets the references, display mode, range tables, id lists and morph
    // state; the morph vectors stay.
    void InitMeasurementRanges();
    // Nothing when no avatar is loaded. Otherwise removes the avatar from the
    // cloth and the scene, deletes its subtree and bind copy, purges the
    // document, empties the sizing data, boards and arrangement points and
    // forgets the avatar's file records.
    void Clear();
    // The controller with the most vertices; the first of equals wins. A
    // list without vertices keeps the previous choice.
    void ChooseMainSkin(const std::vector<SkinController*>& skins);
    // The segments of the skin under "bodyShape_skin" of a COLLADA file.
    bool LoadBodySegments(const QString& path);
    // One segment per weighted joint of the skin, in joint index order.
    void BuildBodySegments(SkinController* skin);
    // Without append: the bind copy is made anew from the root. With append:
    // a copy of node's subtree joins the existing bind copy.
    void UpdateBindSkeleton(Transformer3D* node, bool append);
    // The blended local positions of a segment's vertices in the frame of
    // its pivot joint.
    void ComputeSegmentOffsets(std::size_t index, std::vector<vec3>& out) const;

    // ---- Display and skin properties ----
    // How the avatar is drawn: 1 shaded fill, 2 fill only, other wireframe.
    int32_t GetDisplayMode() const { return m_displayMode; }
    void SetDisplayMode(int32_t mode);
    void SetXRay(bool on);
    bool IsXRay() const;
    // The centre of the union of the skins' bounding boxes; the origin
    // without any.
    void GetBoundingBoxCenter(vec3& out) const;
    // Negative values are ignored; the getters answer 0 without a skin.
    void SetSkinOffset(float offset);
    float GetSkinOffset() const;
    void SetStaticFriction(float value);
    float GetStaticFriction() const;
    void SetKineticFriction(float value);
    float GetKineticFriction() const;

    // ---- Queries ----
    MatShape* FindSkinMatShape() const;
    SkinController* FindSkinMeshByVertexCount(uint32_t count) const;
    SkinController* FindSkinMesh(uint32_t count, const QString& name) const;
    QString GetSkinMeshName(const InteractiveMesh* mesh) const;
    // Empties out and appends the 26 measurements; nothing for null.
    void GetBodyMeasurements(const Body* body, std::vector<float>& out) const;
    SkinController* GetMainSkin() const { return m_mainSkin; }
    Body& GetBody() { return m_body; }
    const Body& GetBody() const { return m_body; }
    std::vector<BodySegment>& GetBodySegments() { return m_bodySegments; }
    const std::vector<BodySegment>& GetBodySegments() const { return m_bodySegments; }
    std::vector<BodyLengthRange>& GetLengthRanges() { return m_lengthRanges; }
    const std::vector<BodyLengthRange>& GetLengthRanges() const { return m_lengthRanges; }
    std::vector<BodyWidthRange>& GetWidthRanges() { return m_widthRanges; }
    const std::vector<BodyWidthRange>& GetWidthRanges() const { return m_widthRanges; }
    BodySpace& GetBodySpace() { return m_bodySpace; }
    const BodySpace& GetBodySpace() const { return m_bodySpace; }
    Transformer3D* GetBindSkeleton() const { return m_bindSkeleton; }
    Transformer3D* GetSkeletonRoot() const { return m_skeletonRoot; }

    // ---- Skeleton access and pose transfer ----
    // The loaded avatar's top node (owned by the scene); null when none.
    Transformer3D* GetRoot() const { return m_root; }
    // Null forgets the root (the caller keeps the node).
    void SetRoot(Transformer3D* root) { m_root = root; }
    bool IsLoaded() const { return m_root != nullptr; }
    bool IsRoot(const Transformer3D* node) const { return node != nullptr && node == m_root; }
    void GetSkinControllers(std::vector<SkinController*>& out) const;
    void CollectMatShapes(std::map<uint32_t, MatShape*>& out) const;
    // Every node under the avatar's root, by name.
    void CollectNodesByName(std::map<std::string, Transformer*>& out) const;
    // The first joint in node's subtree (not searching below joints), or
    // the node itself without one.
    void SetSkeletonRoot(Transformer3D* node);
    // Rewrites the pose skeleton's local matrices so that it fits the
    // avatar's skeleton; chains run from each chainEnds[j] up to chainStarts[j].
    void TransferPose(Transformer3D* bind, Transformer3D* avatarNode, Transformer3D* pose,
                      const std::vector<Transformer3D*>& chainEnds, const std::vector<Transformer3D*>& chainStarts);
    // Copies (or with record, collects) the source's local matrices onto the
    // target, child by child; mismatch is set when child counts differ.
    void CopyPose(Transformer3D* target, const Transformer3D* source, std::vector<Transformer3D*>& nodes,
                  std::vector<mat4>& matrices, bool record, bool& mismatch);
    // Deletes the node with its whole subtree.
    static void DeleteSubtree(Transformer* node);
    // Element ids of the root joints of the loaded avatars, and of the
    // loaded avatars' root nodes.
    std::vector<uint32_t>& GetRootJointIds() { return m_rootJointIds; }
    const std::vector<uint32_t>& GetRootJointIds() const { return m_rootJointIds; }
    std::vector<uint32_t>& GetRootIds() { return m_rootIds; }

    // ---- Measurements and ranges ----
    const BodyLengthRange& GetLengthRange(std::size_t index) const { return m_lengthRanges[index]; }
    const BodyWidthRange& GetWidthRange(std::size_t index) const { return m_widthRanges[index]; }
    static float GetLengthRatio(const BodyLengthRange& range, float value);
    static float GetWidthRatio(const BodyWidthRange& range, float value);
    // 0 while the body has no measurements.
    float GetHeight() const;
    float GetFatness() const;
    float GetMinHeight() const;
    float GetMaxHeight() const;
    float GetMinFatness() const { return m_widthRanges[5].minimum; }
    float GetMaxFatness() const { return m_widthRanges[5].maximum; }
    float GetNeckHeightRatio(float value) const { return GetLengthRatio(m_lengthRanges[2], value); }
    float GetHeightRatio(float value) const;
    float GetFatnessRatio(float value) const { return GetWidthRatio(m_widthRanges[5], value); }
    float GetSampleNeckHeightRatio(std::size_t frame, std::size_t sample) const;
    float GetSampleHeightRatio(std::size_t frame, std::size_t sample) const;
    float GetSampleFatnessRatio(std::size_t frame, std::size_t sample) const;
    // Positions 0-24 (25 only when given) into the body, then resizes.
    bool ApplyMeasurementValues(const std::vector<float>& values);
    // The editor's handler of named measurement position (0-24), in mm.
    bool SetBodyMeasurement(std::size_t position, float value);
    // Named values in centimetres (0 or absent: unchanged), then resizes.
    bool ApplyStoredMeasurements(const std::map<QString, float>& values);
    void AdjustDerivedMeasurements(Body& body, float hipHeight, float armLength, float bicep, float chest,
                                   float thigh, float neckWidth) const;

    // ---- Resizing ----
    bool ApplySize();
    void SavePoseOffsets(std::vector<mat4>& out) const;
    void RestorePoseOffsets(const std::vector<mat4>& offsets);
    static mat3 RelativeRotation(const mat4& a, const mat4& b);

    // ---- Size morph ----
    void StartSizeMorph(const std::vector<float>& target, float frameCount);
    void SaveStartMeasurements() { GetBodyMeasurements(&m_body, m_morphCurrent); }
    void SetSizeMorphActive(bool active);
    bool IsSizeMorphActive() const { return m_morphActive; }
    float GetSizeMorphFrameCount() const { return m_morphFrameCount; }
    // One step towards the target; false once the morph has finished.
    bool SizeMorphStep(float frameCount);

    // ---- Body space ----
    bool IsBodySpaceDataValid(const BodySpace& space) const;
    Cell LookUpByNeckAndShoulder(float neckHeight, float shoulderLength) const;
    Cell LookUpSegment(const BodySegment& segment, float length, float width) const;
    Cell LookUpByHeightAndWaist(float height, float waist) const;
    Cell LookUpByNeckHeightAndWaist(float neckHeight, float waist) const;
    void BlendBodySamples(Body& target, const Cell& cell) const;
    // Two or eight given values become the 26 measurements; with
    // byNeckHeight the first of eight is the neck height.
    void CompleteMeasurements(std::vector<float>& values, bool byNeckHeight = false) const;
    void SetHeightAndFatness(float height, float waist);
    void SetHeight(float height) { SetHeightAndFatness(height, GetFatness()); }
    void SetFatness(float waist) { SetHeightAndFatness(GetHeight(), waist); }
    void SelectBodySample(std::size_t frame, std::size_t sample, bool reblend);
    void ResizeBodySpace(std::size_t frames, std::size_t samples);
    Body* GetBodySample(std::size_t frame, std::size_t sample);
    void SetBodySample(std::size_t frame, std::size_t sample, const QString& name, uint32_t jointCount,
                       Transformer3D* const* joints, uint32_t pointCount, const vec3* points);
    // The loaded sample avatar's root for the caller to measure; null
    // without a main skin or when the file cannot be loaded.
    Transformer3D* LoadSampleBody(const QString& path);

    // ---- Avatar size file ----
    bool SaveSizeFile(const QString& path);
    bool WriteSizeData(FILE* file) const;
    bool LoadSizeFile(const QString& path, bool apply);
    bool ReadSizeData(FILE* file, bool apply);
    bool ParseSizeData(FILE* file, Body& body, std::vector<BodyLengthRange>& lengthRanges,
                       std::vector<BodyWidthRange>& widthRanges, BodySpace& space,
                       std::vector<BodySegment>& segments) const;
    void WriteSizeXml(QXmlStreamWriter& writer, const QString& avatarName) const;

    // ---- Measures ----
    // A handle-only record for each selected measure, in list order.
    void CollectSelectionStates(std::vector<ElementSelectionState>& out) const;
    // Writes version 3 and every listed measure. A failed save keeps the
    // file that was at the path and reports it.
    bool SaveMeasuresFile(const QString& path);
    // Reads the measures file into a new list and puts it in place of the
    // current one only when the whole file read; with undo the change is
    // one record on the pattern editor's stack. The measures are then
    // fitted to the main skin.
    bool LoadMeasuresFile(const QString& path, bool withUndo);

    // ---- Measure editing ----
    // The measures shown on the skin, and the measures of the last file
    // loaded without undo. Each list holds a count on its measures
    // (Measure::Hold), the owns-elements flags stay clear.
    ElementVector<Measure*>& GetMeasures() { return m_measures; }
    const ElementVector<Measure*>& GetMeasures() const { return m_measures; }
    const ElementVector<Measure*>& GetLoadedMeasures() const { return m_loadedMeasures; }
    // Lists a new measure at the end.
    void AppendMeasure(Measure* measure);
    // Empties both lists; measures nothing else holds are deleted.
    void ClearMeasures();
    // The listed measures change places with the given list (pointers and
    // owns flag), counts included.
    void ExchangeMeasures(ElementVector<Measure*>& other);
    // Appends the selected measures in list order.
    void GetSelectedMeasures(std::vector<Measure*>& out) const;
    // Takes the selected measures off the list as one undoable step.
    void DeleteSelectedMeasures();
    // Shows or hides the selected measures that differ; undoable.
    void SetSelectedMeasuresVisible(bool visible);
    void CollectSelectedMeasureHandles(std::vector<ElementSelectionState>& out) const;
    // Moves the measures with the main skin (height measures are rebuilt).
    void UpdateMeasures();
    // Rebuilds every measure from its bindings on the main skin.
    void RebindAllMeasures();
    void DrawMeasures();

    // ---- Pose, motion and motion capture files ----
    using JointMap = std::map<QString, Transformer3D*>;
    // Name to node over the avatar's tree; empty without an avatar.
    void CollectJointMap(JointMap& out) const;
    // The pose file: every active joint's bind and current local matrix.
    // False, with the file at the path as it was, when nothing could be
    // written (the failure is told).
    bool SavePoseFile(const QString& path);
    bool WritePoseBody(FILE* file) const;
    // Load type 0 takes the file's joint matrices, 1 its rotations on the
    // avatar's own proportions. With transition the avatar is unchanged and
    // the 1.5 s "Transition" to the pose is returned; otherwise the pose is
    // applied at once and the result is null. read, when given, tells
    // whether the file gave a pose.
    std::unique_ptr<ArticulatedBodyAnimation> LoadPoseFile(const QString& path, bool transition, bool silent,
                                                           int loadType, bool lastChildren, bool* read = nullptr);
    std::unique_ptr<ArticulatedBodyAnimation> ApplyPoseFile(FILE* file, bool transition, bool silent,
                                                            int loadType, bool text, bool& ok, bool lastChildren);
    // Whether the pose can be applied as rotations without asking: an old
    // text pose (applied on the way), or one whose skeleton has the bind
    // skeleton's shape and bone lengths.
    bool IsRotationOnlyPose(const QString& path, bool lastChildren);
    // Whether the pose fits the avatar as it is: an old pose that names its
    // joints, or one whose current skeleton has the avatar's joints (names
    // and hierarchy), compared from the last children with lastChildren.
    // Reads only; false without an avatar or for a file that cannot be read.
    bool IsPoseFileCompatible(const QString& path, bool lastChildren) const;
    // Whether the trees' bones outside the root-to-pelvis stretches have
    // lengths within 0.1 of each other.
    static bool HasSameBoneLengths(Transformer3D* a, Transformer3D* b, const std::vector<int32_t>& rootIds,
                                   const std::vector<int32_t>& pelvisIds);

    // The motion file: the motion controller's articulated animations.
    bool SaveMotionFile(const QString& path, bool all);
    // Replaces the avatar's motion by the file's, resampled onto its joints,
    // optionally behind a 1.4999999 s transition from the current pose.
    // The main window asks the load type; a cancel changes nothing.
    void LoadMotionFile(const QString& path, bool transition);
    // The same with the load type given (0 as it is, 1 rotations only,
    // 2 or more cancelled).
    void LoadMotionFile(const QString& path, bool transition, int loadType);
    // The BVH motion capture: one track per captured joint aimed at the
    // avatar's joint of its name, translations scaled and axes remapped.
    void LoadBvhFile(const QString& path, bool transition, float scale, int axisX, int axisY, int axisZ,
                     bool flipX, bool flipY, bool flipZ);
    // "Transition": every motion target from its present local matrix to
    // the motion's first pose in duration seconds; null without an avatar.
    std::unique_ptr<ArticulatedBodyAnimation> CreateMotionTransition(float duration);
    // The skins take their present shape as a first frame: no velocity
    // reaches the cloth. RefreshSkins skins them anew first.
    void ResetSkinMotion();
    void RefreshSkins();
    // World position of the bind skeleton's last active pelvis node.
    vec3 ComputeRootPosition() const;
    // Whether the last motion was loaded behind a transition: the motion
    // flag of the Library's animation import record, which a project's
    // manifest carries so that opening it makes the transition again.
    bool HasMotionTransition() const;

    // ---- Skins leaving the scene ----
    // The main skin is chosen again among the avatar's skins when it is one
    // of the removed ones (none when no skin is left).
    void ForgetRemovedSkins(const std::vector<SkinController*>& removed);

private:
    // Frame value and sample value of one lookup.
    template <typename FrameValue, typename SampleValue>
    Cell LookUp(float frameTarget, float sampleTarget, FrameValue frameValue, SampleValue sampleValue,
                bool nearClamp) const;
    // Whether the parsed data fit the current main skin.
    bool IsSizeDataConsistent(const Body& body, const std::vector<BodyLengthRange>& lengthRanges,
                              const std::vector<BodyWidthRange>& widthRanges, const BodySpace& space,
                              const std::vector<BodySegment>& segments) const;
    void DeleteBindSkeleton();
    // The skeleton of a tree: the root with fewer than two children, else
    // its last child.
    static Transformer3D* SkeletonOf(Transformer3D* root);
    void StoreMeasurement(std::size_t position, float value);

    int32_t m_displayMode = 1;
    BodySpace m_bodySpace;
    std::vector<BodySegment> m_bodySegments;
    std::vector<BodyLengthRange> m_lengthRanges;
    std::vector<BodyWidthRange> m_widthRanges;
    Body m_body;
    SkinController* m_mainSkin = nullptr;
    std::vector<float> m_morphCurrent;
    std::vector<float> m_morphTarget;
    float m_morphProgress = 0.0f;
    bool m_morphActive = false;
    float m_morphFrameCount = 1.0f;
    std::vector<uint32_t> m_rootJointIds;
    std::vector<uint32_t> m_rootIds;
    Transformer3D* m_bindSkeleton = nullptr;
    Transformer3D* m_root = nullptr;
    Transformer3D* m_skeletonRoot = nullptr;
    ElementVector<Measure*> m_measures;
    ElementVector<Measure*> m_loadedMeasures;
};

}  // namespace Tandrel
