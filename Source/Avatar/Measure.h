#pragma once

#include "Avatar/MeasurePoint.h"
#include "Avatar/MeasurePointList.h"
#include "Avatar/SkinBinding.h"
#include "Ingredient/Element.h"
#include "Math/mat3.h"
#include "Math/vec2.h"
#include "Math/vec3.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class SkinController;

// A measurement placed on the avatar's skin, drawn as a polyline with its
// length. Every measure keeps two versions of its path: the "Surface" path
// that hugs the skin and the "Basic" path pulled taut over its hollows; the
// mode says which one is shown. Path points are bound to skin triangles, so
// a measure follows the avatar when it is posed or resized.
//
// Ownership: measures are shared by the avatar's lists and the undo records
// that keep them for later; each of them holds one count on every measure it
// lists (Hold) and gives it back with Release, and the last one to let go
// deletes the measure.
class Measure : public Element {
public:
    static constexpr int32_t kModeBasic = 0;
    static constexpr int32_t kModeSurface = 1;
    // The kind field of the measures file.
    static constexpr int32_t kKindTape = 1;
    static constexpr int32_t kKindCircumference = 2;
    static constexpr int32_t kKindHeight = 3;

    // Segment ends closer than this join; the start of a chain and the
    // closing of a loop use it too (mm).
    static constexpr float kJoinTolerance = 0.5f;
    // A tape's end point and a closed tape chain are recognised this close.
    static constexpr float kPointTolerance = 1e-5f;
    // Drawing lifts every path vertex this far along its normal (mm).
    static constexpr float kDrawLift = 2.0f;

    Measure();
    Measure(const Measure&) = delete;
    Measure& operator=(const Measure&) = delete;
    ~Measure() override;

    // ---- The kinds' operations (nothing here) ----
    // Rebuilds the previews for a candidate point; never stores it.
    virtual void TracePathTo(const SkinController* skin, MeasurePoint candidate, const SkinBinding& binding);
    // Rebuilds points and paths from the stored bindings; appends to the
    // path lists, so callers clear them first.
    virtual void BindToSkin(const SkinController* skin);
    // Moves the control points with the skin.
    virtual void UpdatePointsOnSkin(const SkinController* skin);
    // Nothing while hidden.
    virtual void Draw();
    // Where the length label goes; false when the measure shows none.
    virtual bool GetLabelPosition(vec3& out) const;
    // The kind field of the measures file.
    virtual int32_t GetKind() const { return kKindHeight; }

    // ---- Paths ----
    void ClearPaths();
    // Length of each path: its committed segments plus its preview.
    void ComputeLengths();
    // Moves every path point with the skin and re-derives the Basic paths
    // from the Surface ones; nothing is re-sectioned.
    void FollowSkin(const SkinController* skin);
    // The committed segments (0 Basic, 1 Surface) and the previews.
    const std::vector<MeasurePointList>& GetPaths(int32_t mode) const { return m_paths[ModeSlot(mode)]; }
    const MeasurePointList& GetPreviewPath(int32_t mode) const { return m_previewPaths[ModeSlot(mode)]; }
    float GetLength(int32_t mode) const { return m_lengths[ModeSlot(mode)]; }

    // ---- Display ----
    int32_t GetMode() const { return m_mode; }
    bool IsVisible() const { return m_visible; }
    void SetVisible(bool visible) { m_visible = visible; }
    // The paths of the current mode, then the preview, under the id as the
    // selection name.
    void DrawPaths();
    // The length of the shown path in the display unit, e.g. "512.30 mm".
    QString GetLabelText() const;

    // ---- Property page ----
    static QStringList GetModeNames();
    // The mode when it is 0 or 1, else -1.
    int32_t GetModeIndex() const;
    // Takes 0 and 1 only.
    void SetModeIndex(int32_t mode);
    QString GetKindText() const;
    // The length in the display unit with its unit, e.g. "512.30mm".
    QString GetBasicLengthText() const;
    QString GetSurfaceLengthText() const;

    // ---- Measures file ----
    // Kind, the kind's record and both committed path sets, Basic first.
    bool Write(FILE* file) const;
    // The kind's record of a file of this version (the kind field is read by
    // the caller); from version 2 also the path sets. False when the record
    // is cut short or holds counts the file cannot hold.
    virtual bool Read(FILE* file, uint32_t version);
    bool ReadPaths(FILE* file);

    // ---- Geometry on the skin ----
    // Position from the binding's triangle on the skin's current positions
    // and the triangle's normal; the point's binding field is left alone. A
    // triangle the skin does not have leaves the point unchanged.
    static void PointFromBinding(const SkinController* skin, const SkinBinding& binding, MeasurePoint& point);
    // The crossing of the plane (n, d) with the edge a-b at parameter t;
    // true when t lies in [0, 1].
    static bool IntersectEdgeWithPlane(const vec3& n, float d, const vec3& a, const vec3& b, vec3& point, float& t);
    // The section of the skin by the plane through p with unit normal n, as
    // a flat list of segment ends (entries 2k and 2k + 1). The triangles of
    // the start and (optional) end points are split there.
    static void SectionSkin(const SkinController* skin, const vec3& startPosition, const SkinBinding& startBinding,
                            const vec3* endPosition, const SkinBinding* endBinding, const vec3& n, const vec3& p,
                            MeasurePointList& segments);
    // Chains segments into a polyline leaving the start point; the segments
    // used are removed from the list.
    static void ChainSegments(MeasurePointList& segments, MeasurePointList& out, const vec3& start);
    // The normalised sum of the skin's normals at three vertices, (1, 0, 0)
    // when too short. The vertices must exist.
    static vec3 SumOfNormals(const SkinController& skin, uint32_t a, uint32_t b, uint32_t c);
    // Whether the binding's triangle and vertex indices all name parts of
    // the skin; a binding read from a file may name anything.
    static bool IsOnSkin(const SkinController& skin, const SkinBinding& binding);
    // The rotation that turns n onto +y (identity when n is along y); the
    // plane coordinates of a vector are x and z of its rotated form.
    static mat3 PlaneRotation(const vec3& n);
    static vec2 ToPlane(const mat3& rotation, const vec3& v);
    static float Cross2(const vec2& a, const vec2& b) { return a.x * b.y - a.y * b.x; }
    // The first steps of choosing the points a measure's line runs through:
    // fewer than three points are all taken (their indices appended in
    // order, and false); otherwise the points in the plane with normal n,
    // with the rotation that put them there.
    static bool ProjectForChoice(const MeasurePointList& points, const vec3& n, std::vector<uint32_t>& indices,
                                 mat3& rotation, std::vector<vec2>& plane);

    // ---- Shared ownership ----
    static void Hold(const std::vector<Measure*>& measures);
    // Gives back one count on each measure, deleting those nobody holds any
    // more, and empties the list.
    static void Release(std::vector<Measure*>& measures);

protected:
    static size_t ModeSlot(int32_t mode) { return mode == kModeBasic ? 0 : 1; }
    // Appends the previews to the committed paths and clears them.
    void CommitPreviews();
    void ClearPreviews();
    // The kind's record without the kind field.
    virtual bool WriteRecord(FILE* file) const;
    // The label at the position in the given colour and the selection's font.
    void DrawLabel(const vec3& position, const float colour[3]) const;
    // Control points as GL points in the colour of the mode.
    void DrawControlPoints(const MeasurePoint* points, size_t count) const;
    const float* LabelColour() const;

    std::array<std::vector<MeasurePointList>, 2> m_paths;
    std::array<MeasurePointList, 2> m_previewPaths;
    int32_t m_mode = kModeBasic;
    bool m_visible = true;
    std::array<float, 2> m_lengths{0.0f, 0.0f};
};

}  // namespace Tandrel
