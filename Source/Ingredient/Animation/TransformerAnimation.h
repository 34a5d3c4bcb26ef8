#pragma once

#include "Ingredient/Animation/KeyPose.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace Tandrel {

class BvhMotion;
class BvhMotion;
class DomSourceReader;
class Transformer3D;
struct BvhJoint;
struct BvhJoint;

// One track of an articulated animation: keys that drive one transform
// element of a node (or the node's whole local matrix).
class TransformerAnimation {
public:
    // What the track drives.
    enum Kind : int32_t {
        kRotate = 0,
        kTranslate = 1,
        kScale = 2,
        kMatrix = 3,
        kWholeMatrix = 4,
    };
    // Which part of the channel the keys carry.
    enum Component : int32_t {
        kX = 0,
        kY = 1,
        kZ = 2,
        kAllComponents = 3,
        kAngle = 4,
        kMatrixEntry = 5,
    };
    // The interpolation names of imported channels, in code order.
    enum Interpolation : int32_t {
        kStep = 0,
        kLinear = 1,
        kBezier = 2,
        kHermite = 3,
        kCardinal = 4,
        kBSpline = 5,
    };

    TransformerAnimation() = default;
    // No target; the kind and a copy of the keys.
    TransformerAnimation(int32_t kind, const std::vector<KeyPose>& keys);
    // A copy drives the same target with its own keys.
    TransformerAnimation(const TransformerAnimation&) = default;
    TransformerAnimation& operator=(const TransformerAnimation&) = default;
    virtual ~TransformerAnimation() = default;

    // Appends count keys at time 0 holding the identity.
    void AddIdentityKeys(std::size_t count);
    // Fills the keys from one sampler input of an imported animation:
    // "INPUT" the times, "OUTPUT" the values (translations times
    // lengthFactor), "INTERPOLATION" the track's interpolation from the
    // first name. False when the source holds another number of elements
    // than there are keys; another semantic changes nothing.
    bool SetKeyPose(const QString& semantic, const DomSourceReader& source, float lengthFactor);

    // Offers the track's transform at the time to its target, the time
    // clamped to the keys (the offer then says how far outside it lay).
    // Nothing without a target or with fewer than two keys.
    void Evaluate(float time) const;
    // Inserts a still stretch from a to b (b after a): the pose at a is held
    // until b and every later key moves by b - a.
    void InsertHold(float from, float to);
    // Keys and target of a track built in code.
    void SetKeys(std::vector<KeyPose> keys) { m_keys = std::move(keys); }
    void AppendKey(const KeyPose& key) { m_keys.push_back(key); }

    // The track record trimmed to [from, to], boundary keys interpolated:
    // the project form (column-major matrices) of the animation file and
    // the motion form (row-major). False when a write failed.
    bool Save(FILE* file, float from, float to) const;
    bool ExportMotion(FILE* file, float from, float to) const;
    // Reads the project form; the target is the joint of that name. False
    // when no joint has the name or the record is damaged (readError).
    bool Load(FILE* file, int version, const std::map<QString, Transformer3D*>& joints, bool& readError);
    // Reads the motion form (the text form below version 4); the target
    // may stay null. False when the record is damaged.
    bool LoadMotion(FILE* file, int version, const std::map<QString, Transformer3D*>& joints);

    // The node driven, not owned; null when the track drives none.
    Transformer3D* GetTarget() const { return m_target; }
    void SetTarget(Transformer3D* target) { m_target = target; }
    const std::vector<KeyPose>& GetKeys() const { return m_keys; }
    // Position of the driven element in the target's transform-element list.
    int32_t GetStackIndex() const { return m_stackIndex; }
    void SetStackIndex(int32_t index) { m_stackIndex = index; }
    int32_t GetKind() const { return m_kind; }
    void SetKind(int32_t kind) { m_kind = kind; }
    int32_t GetComponent() const { return m_component; }
    void SetComponent(int32_t component) { m_component = component; }
    int32_t GetInterpolation() const { return m_interpolation; }
    void SetInterpolation(int32_t interpolation) { m_interpolation = interpolation; }
    // The matrix entry of a kMatrixEntry track: element row + 4 * column.
    int32_t GetRow() const { return m_row; }
    int32_t GetColumn() const { return m_column; }
    void SetEntry(int32_t row, int32_t column)
    {
        m_row = row;
        m_column = column;
    }
    int32_t GetReserved() const { return m_reserved; }
    void SetReserved(int32_t reserved) { m_reserved = reserved; }
    // The rotation axis, or the whole translation or scale whose keyed
    // component the keys replace.
    const vec3& GetVector() const { return m_vector; }
    void SetVector(const vec3& vector) { m_vector = vector; }
    // The matrix whose one entry a kMatrixEntry track replaces.
    const mat4& GetBaseMatrix() const { return m_baseMatrix; }
    void SetBaseMatrix(const mat4& matrix) { m_baseMatrix = matrix; }

    // The deepest transform element a track may drive: the target's stack
    // grows up to it, so records beyond it are refused as damaged.
    static constexpr int32_t kMaxStackIndex = 255;
    // The largest number a file's key, vector or base matrix may hold (a
    // translation of 10 km): beyond it, or not a number at all, the record
    // is damaged and would throw the avatar, and the cloth on it, to nowhere.
    static constexpr float kLargestFileValue = 1.0e7f;
    static bool IsUsableFileNumber(float value);
    static bool IsUsableFileMatrix(const mat4& matrix);

    // Bytes of the smallest track record of the binary forms, for bounding
    // counts read from files.
    static uint64_t GetMinimumRecordBytes();

    // ---- Motion capture import ----
    // Node name to node over the avatar's skeleton.
    using JointMap = std::map<QString, Transformer3D*>;

    // A whole-matrix track of one captured joint, one key per frame, aimed
    // at the map's node of the joint's name. The translation is scaled; the
    // target's axis k is the source's axis axisK (0 x, 1 y, 2 z), negated
    // by its flip.
    TransformerAnimation(const BvhMotion& motion, const BvhJoint& joint, float scale, int axisX, int axisY,
                         int axisZ, bool flipX, bool flipY, bool flipZ, const JointMap& jointMap);

private:
    bool WriteRecord(FILE* file, float from, float to, bool rowMajor) const;
    // The binary forms; the track is unchanged when the record is damaged.
    bool ReadRecord(FILE* file, bool rowMajor, QString& name);
    // The text form of old motion files.
    bool ReadTextRecord(FILE* file, int version, QString& name);

    Transformer3D* m_target = nullptr;
    std::vector<KeyPose> m_keys;
    int32_t m_stackIndex = 0;
    int32_t m_kind = kMatrix;
    int32_t m_component = kAllComponents;
    int32_t m_interpolation = kLinear;
    int32_t m_row = 0;
    int32_t m_column = 0;
    int32_t m_reserved = 0;
    vec3 m_vector{0.0f, 0.0f, 0.0f};
    mat4 m_baseMatrix = mat4::Identity();
};

}  // namespace Tandrel
