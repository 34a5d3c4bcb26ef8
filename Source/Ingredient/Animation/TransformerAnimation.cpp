/*
 * Drives one transform element of a target node from timed matrix keys, and moves those keys to
 * and from files. An import first creates the keys with AddIdentityKeys and then fills their times
 * and values through SetKeyPose; Load and LoadMotion fill them from records instead. Evaluate
 * clamps the time to the keys, blends the two around it, builds a matrix according to m_kind and
 * hands it to m_target. Scalar channels travel in matrix element 12, a convention SetKeyPose and
 * Evaluate must share. Save and ExportMotion use one writer and differ only in matrix order.
 */
#include "Ingredient/Animation/TransformerAnimation.h"

#include "Avatar/Collada/DomSourceReader.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Transformer3D.h"
#include "Math/Angles.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace Tandrel {

TransformerAnimation::TransformerAnimation(int32_t kind, const std::vector<KeyPose>& keys)
    : m_keys(keys), m_kind(kind)
{
}

// Gives SetKeyPose its slots: it only fills existing keys, so this must run first with the
// source's element count.
void TransformerAnimation::AddIdentityKeys(std::size_t count)
{
    m_keys.reserve(m_keys.size() + count);
    for (std::size_t i = 0; i < count; ++i)
        m_keys.emplace_back(0.0f, mat4::Identity());
}

bool TransformerAnimation::SetKeyPose(const QString& semantic, const DomSourceReader& source, float lengthFactor)
{
    // Tested before the semantic is looked at, so even an unknown semantic returns false when the
    // counts differ.
    if (source.GetReadCount() != m_keys.size())
        return false;
    if (semantic == QLatin1String("INPUT")) {
        if (source.m_kind == DomSourceReader::kFloats) {
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                m_keys[i].SetTime(source.m_floats[i]);
        }
    } else if (semantic == QLatin1String("OUTPUT")) {
        // A translation keyed in the document's unit becomes millimetres; of
        // a single matrix entry only the translation column's upper three.
        const bool scaleTranslation = m_kind == kTranslate ||
            (m_kind == kMatrix && source.m_kind == DomSourceReader::kMatrices) ||
            (m_kind == kMatrix && source.m_kind == DomSourceReader::kFloats && m_component == kMatrixEntry &&
             m_column == 3 && m_row != 3);
        // The kind, and for a single matrix entry also component, row and column, must be set
        // before OUTPUT arrives, since they decide the scaling above.
        for (std::size_t i = 0; i < m_keys.size(); ++i) {
            mat4& matrix = m_keys[i].GetMatrix();
            switch (source.m_kind) {
            // A lone number goes to the x slot of the translation whatever it means, so the
            // scaling below reaches it too: a translate value of 2 with lengthFactor 10 leaves 20
            // in element 12.
            case DomSourceReader::kFloats: matrix[12] = source.m_floats[i]; break;
            case DomSourceReader::kVec3: matrix.SetTranslation(source.m_vec3s[i]); break;
            case DomSourceReader::kMatrices: matrix = source.m_matrices[i]; break;
            default: break;
            }
            if (scaleTranslation)
                matrix.SetTranslation(matrix.GetTranslation() * lengthFactor);
        }
    } else if (semantic == QLatin1String("INTERPOLATION")) {
        // The position in this list is the stored code, so the order must stay that of the
        // Interpolation enum.
        static const std::array<QLatin1String, 6> names = {
            QLatin1String("STEP"),     QLatin1String("LINEAR"),   QLatin1String("BEZIER"),
            QLatin1String("HERMITE"),  QLatin1String("CARDINAL"), QLatin1String("BSPLINE"),
        };
        // The first name stands for the whole track; a name not in the list leaves m_interpolation
        // as it was.
        if (source.m_kind == DomSourceReader::kNames && !source.m_names.empty()) {
            for (std::size_t code = 0; code < names.size(); ++code) {
                if (source.m_names.front() == names[code])
                    m_interpolation = static_cast<int32_t>(code);
            }
        }
    }
    return true;
}


// ---- Evaluation and holds ----

namespace {

// The segment (i, i + 1) holding t: the first i with key[i] <= t <= key[i + 1];
// -1 when none does. Sorted keys bisect; keys out of order (only damaged
// files give them) fall back to the walk from the front.
std::ptrdiff_t FindKeySegment(const std::vector<KeyPose>& keys, float t)
{
    // Both ends count, so a time exactly on an inner key lies in two segments and the earlier one
    // is wanted.
    const auto holds = [&keys, t](std::size_t i) { return keys[i].GetTime() <= t && t <= keys[i + 1].GetTime(); };
    // The search starts at the second key so that the index before the hit is valid; the list must
    // not be empty. With times 0, 1, 2 and t = 1 it finds key 1, giving segment 0 with fraction 1.
    const auto first =
        std::lower_bound(keys.begin() + 1, keys.end(), t, [](const KeyPose& key, float time) { return key.GetTime() < time; });
    if (first != keys.end()) {
        const auto i = static_cast<std::size_t>(first - keys.begin()) - 1u;
        if (holds(i) && (i == 0 || !holds(i - 1)))
            return static_cast<std::ptrdiff_t>(i);
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        if (holds(i))
            return static_cast<std::ptrdiff_t>(i);
    }
    return -1;
}

// The fraction of t between the segment's keys; a segment of no length
// (a jump) gives its later key.
float SegmentFraction(const KeyPose& a, const KeyPose& b, float t)
{
    const float span = b.GetTime() - a.GetTime();
    // The test also avoids a division by zero. With times 0, 0, 1 and t = 0 the first segment has
    // no length, and its fraction 1 picks the second key.
    return span > 0.0f ? (t - a.GetTime()) / span : 1.0f;
}

}  // namespace

void TransformerAnimation::Evaluate(float time) const
{
    // Two keys are the least that form a segment, and front() and back() below need a key to
    // exist.
    if (m_target == nullptr || m_keys.size() < 2 || m_stackIndex < 0 || m_stackIndex > kMaxStackIndex)
        return;
    const float first = m_keys.front().GetTime();
    const float last = m_keys.back().GetTime();
    // Mode 3 means the time lies within the keys, 1 before them, 2 after them. With keys from 1 to
    // 3, time 4.5 gives mode 2, overshoot 1.5 and the pose at 3.
    uint32_t mode = 3;
    float overshoot = FLT_MAX;
    float t = time;
    if (t < first) {
        mode = 1;
        overshoot = first - t;
        t = first;
    } else if (t > last) {
        mode = 2;
        overshoot = t - last;
        t = last;
    }
    const std::ptrdiff_t segment = FindKeySegment(m_keys, t);
    // Reached by a NaN time, or by keys out of order whose first time exceeds the last; the target
    // then receives nothing.
    if (segment < 0)
        return;
    const KeyPose& a = m_keys[static_cast<std::size_t>(segment)];
    const KeyPose& b = m_keys[static_cast<std::size_t>(segment) + 1];
    const float u = SegmentFraction(a, b, t);
    const auto lerp = [&a, &b, u](int element) {
        return (1.0f - u) * a.GetMatrix()[element] + u * b.GetMatrix()[element];
    };
    // The keyed part of a translation or scale replaces that of the vector.
    const auto keyedVector = [this, &lerp] {
        // Starts from the fixed vector so that unkeyed components survive: vector (1, 2, 3) with a
        // kY value of 5 gives (1, 5, 3). A component outside the cases leaves it whole.
        vec3 v = m_vector;
        switch (m_component) {
        case kX: v.x = lerp(12); break;
        case kY: v.y = lerp(12); break;
        case kZ: v.z = lerp(12); break;
        case kAllComponents: v = vec3{lerp(12), lerp(13), lerp(14)}; break;
        default: break;
        }
        return v;
    };

    mat4 m = mat4::Identity();
    switch (m_kind) {
    // The keys hold degrees, and the angle is blended rather than the matrices, so keys of 0 and
    // 360 sweep a full turn, passing 180 halfway.
    case kRotate: m.SetRotation(lerp(12) * kDegreesToRadians, m_vector); break;
    case kTranslate: m.SetTranslation(keyedVector()); break;
    case kScale: m.SetDiagonal(keyedVector()); break;
    case kMatrix:
        if (m_component == kMatrixEntry) {
            m = m_baseMatrix;
            // The entry is named by the file: outside the matrix it keys nothing.
            if (m_row >= 0 && m_row < 4 && m_column >= 0 && m_column < 4)
                m[m_row + 4 * m_column] = lerp(12);
        } else {
            m = a.GetMatrix().Interpolate(b.GetMatrix(), u);
        }
        break;
    case kWholeMatrix: m = a.GetMatrix().Interpolate(b.GetMatrix(), u); break;
    // The kind may come unchecked from a record; an unknown one offers nothing to the target.
    default: return;
    }
    m_target->SetTransformElement(static_cast<uint32_t>(m_stackIndex), m, m_kind == kWholeMatrix, mode,
                                  overshoot);
}

void TransformerAnimation::InsertHold(float from, float to)
{
    if (m_keys.size() < 2)
        return;
    const float shift = to - from;
    // A hold at the very start moves every key, the first included: times 0, 1 held from 0 to 2
    // become 0, 2, 2, 3.
    if (from == m_keys.front().GetTime()) {
        const mat4 pose = m_keys.front().GetMatrix();
        for (KeyPose& key : m_keys)
            key.SetTime(key.GetTime() + shift);
        m_keys.insert(m_keys.begin(), {KeyPose(from, pose), KeyPose(to, pose)});
        return;
    }
    std::size_t i = 0;
    // The segment is half open, so of several keys at the same time the last one is chosen. A
    // start before the first key, or at or after the last, finds no segment and changes nothing.
    while (i + 1 < m_keys.size() && !(m_keys[i].GetTime() <= from && from < m_keys[i + 1].GetTime()))
        ++i;
    if (i + 1 >= m_keys.size())
        return;
    // Must be taken before the keys move, because the fraction depends on the time of key i + 1.
    // Times 0, 2, 4 held from 1 to 3 take the pose halfway through the first segment and become 0,
    // 1, 3, 4, 6.
    const mat4 pose = m_keys[i].GetMatrix().Interpolate(m_keys[i + 1].GetMatrix(),
                                                        SegmentFraction(m_keys[i], m_keys[i + 1], from));
    for (std::size_t k = i + 1; k < m_keys.size(); ++k)
        m_keys[k].SetTime(m_keys[k].GetTime() + shift);
    const auto at = m_keys.begin() + static_cast<std::ptrdiff_t>(i) + 1;
    m_keys.insert(at, {KeyPose(from, pose), KeyPose(to, pose)});
}

// ---- Records ----

namespace {

// The name under which a track without a target is written.
const QString kNoTargetName = QStringLiteral("TLM_asdfoij02342");

// Bytes of the smallest binary track record (empty name, no keys) and of one key.
constexpr uint64_t kTrackRecordBytes = 4 + 7 * 4 + 12 + 64 + 4;
constexpr uint64_t kKeyRecordBytes = 4 + 64;

// The element order of a matrix in the file: column-major as held, or row by row.
int FileElement(int index, bool rowMajor)
{
    // Row by row, file position 3 is row 0, column 3 and lands in element 12. KeyPose uses the
    // same mapping, which lets ReadRecord read keys that KeyPose::ExportMotion wrote.
    return rowMajor ? (index % 4) * 4 + index / 4 : index;
}

// The numbers a record brought: every one finite and within reach.
bool AreUsableNumbers(const vec3& vector, const mat4& base, const std::vector<KeyPose>& keys)
{
    if (!TransformerAnimation::IsUsableFileNumber(vector.x) || !TransformerAnimation::IsUsableFileNumber(vector.y) ||
        !TransformerAnimation::IsUsableFileNumber(vector.z) || !TransformerAnimation::IsUsableFileMatrix(base))
        return false;
    return std::all_of(keys.begin(), keys.end(), [](const KeyPose& key) {
        return TransformerAnimation::IsUsableFileNumber(key.GetTime()) &&
            TransformerAnimation::IsUsableFileMatrix(key.GetMatrix());
    });
}

bool WriteMatrix(FILE* file, const mat4& m, bool rowMajor)
{
    for (int i = 0; i < 16; ++i) {
        if (!WriteF32(file, m[FileElement(i, rowMajor)]))
            return false;
    }
    return true;
}

bool ReadMatrix(FILE* file, mat4& m, bool rowMajor)
{
    // Filled apart from m so that a file ending midway leaves the caller's matrix untouched.
    mat4 read;
    for (int i = 0; i < 16; ++i) {
        if (!ReadF32(file, read[FileElement(i, rowMajor)]))
            return false;
    }
    m = read;
    return true;
}

// The keys written for [from, to]: those inside it and an interpolated key
// where a boundary falls strictly inside a gap, in time order.
std::vector<KeyPose> TrimmedKeys(const std::vector<KeyPose>& keys, float from, float to)
{
    std::vector<KeyPose> out;
    const auto inside = [](float boundary, const KeyPose& a, const KeyPose& b) {
        // The tolerance keeps a boundary that practically sits on a key from adding a second key
        // beside it, as that key is already copied by the range test.
        return a.GetTime() + kFloatEpsilon < boundary && boundary < b.GetTime() - kFloatEpsilon;
    };
    const auto interpolated = [](float boundary, const KeyPose& a, const KeyPose& b) {
        return KeyPose(boundary, a.GetMatrix().Interpolate(b.GetMatrix(), SegmentFraction(a, b, boundary)));
    };
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const float time = keys[i].GetTime();
        if (from - kFloatEpsilon <= time && time <= to + kFloatEpsilon)
            out.push_back(keys[i]);
        if (i + 1 == keys.size())
            continue;
        // Testing from before to keeps time order when both fall in one gap. Keys at 0, 1, 2
        // trimmed to [0.5, 1.5] give 0.5, 1, 1.5; a range wholly outside the keys gives none.
        // Times are not rebased to from.
        if (inside(from, keys[i], keys[i + 1]))
            out.push_back(interpolated(from, keys[i], keys[i + 1]));
        if (inside(to, keys[i], keys[i + 1]))
            out.push_back(interpolated(to, keys[i], keys[i + 1]));
    }
    return out;
}

}  // namespace

bool TransformerAnimation::WriteRecord(FILE* file, float from, float to, bool rowMajor) const
{
    bool ok = WriteString(file, m_target != nullptr ? m_target->GetName() : kNoTargetName);
    // ReadRecord takes these seven by position, so the order here and there must change together.
    // After a failed write, ok keeps the rest from being written.
    for (const int32_t value : {m_stackIndex, m_kind, m_component, m_interpolation, m_row, m_column, m_reserved})
        ok = ok && WriteI32(file, value);
    ok = ok && WriteF32(file, m_vector.x) && WriteF32(file, m_vector.y) && WriteF32(file, m_vector.z);
    ok = ok && WriteMatrix(file, m_baseMatrix, rowMajor);
    const std::vector<KeyPose> keys = TrimmedKeys(m_keys, from, to);
    // The count is that of the trimmed keys, not of m_keys, and must match what the loop below
    // writes.
    ok = ok && WriteI32(file, static_cast<int32_t>(keys.size()));
    for (const KeyPose& key : keys) {
        if (!ok)
            break;
        ok = rowMajor ? key.ExportMotion(file) : WriteF32(file, key.GetTime()) && WriteMatrix(file, key.GetMatrix(), false);
    }
    return ok;
}

bool TransformerAnimation::Save(FILE* file, float from, float to) const
{
    return WriteRecord(file, from, to, false);
}

bool TransformerAnimation::ExportMotion(FILE* file, float from, float to) const
{
    return WriteRecord(file, from, to, true);
}

bool TransformerAnimation::ReadRecord(FILE* file, bool rowMajor, QString& name)
{
    if (!ReadString(file, name))
        return false;
    // Everything is read into locals and stored in the members only after the last check, so a
    // damaged record leaves the track as it was.
    std::array<int32_t, 7> fields{};
    for (int32_t& field : fields) {
        if (!ReadI32(file, field))
            return false;
    }
    // Only the stack index is range-checked here; Evaluate copes with odd kinds, components, rows
    // and columns itself.
    if (fields[0] < 0 || fields[0] > kMaxStackIndex)
        return false;
    vec3 vector;
    mat4 base;
    int32_t count = 0;
    // The count is tested against the file before the reserve below, so that a damaged count does
    // not ask for a huge allocation.
    if (!ReadF32(file, vector.x) || !ReadF32(file, vector.y) || !ReadF32(file, vector.z) ||
        !ReadMatrix(file, base, rowMajor) || !ReadI32(file, count) || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), kKeyRecordBytes))
        return false;
    std::vector<KeyPose> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        KeyPose key(0.0f, mat4::Identity());
        float time = 0.0f;
        if (!ReadF32(file, time) || !ReadMatrix(file, key.GetMatrix(), rowMajor))
            return false;
        key.SetTime(time);
        keys.push_back(key);
    }
    if (!AreUsableNumbers(vector, base, keys))
        return false;
    m_stackIndex = fields[0];
    m_kind = fields[1];
    m_component = fields[2];
    m_interpolation = fields[3];
    m_row = fields[4];
    m_column = fields[5];
    m_reserved = fields[6];
    m_vector = vector;
    m_baseMatrix = base;
    m_keys = std::move(keys);
    return true;
}

bool TransformerAnimation::ReadTextRecord(FILE* file, int version, QString& name)
{
    // Makes fscanf expect a point as the decimal separator whatever the user's locale.
    const ScopedCNumericLocale numericLocale;
    ReadQuotedString(file, name);
    std::array<int32_t, 6> fields{};
    // The text form has six integers; the reserved field comes as the first of the numbers that
    // follow.
    if (std::fscanf(file, "%d %d %d %d %d %d ", &fields[0], &fields[1], &fields[2], &fields[3], &fields[4],
                    &fields[5]) != 6 ||
        fields[0] < 0 || fields[0] > kMaxStackIndex)
        return false;
    // Entry 0 is the reserved field, 1 to 3 are the vector and 4 to 19 the base matrix row by row.
    std::array<float, 20> numbers{};
    for (float& number : numbers) {
        if (std::fscanf(file, "%f", &number) != 1)
            return false;
    }
    int count = 0;
    const char* countFormat = version == 1 ? " KeyPoseCount: %d" : " |^^|KeyPoseCount: %d|^^|";
    // A text key takes at least 17 numbers and their blanks.
    if (std::fscanf(file, countFormat, &count) != 1 || count < 0 ||
        !IsPlausibleCount(file, static_cast<uint64_t>(count), 34))
        return false;
    std::vector<KeyPose> keys;
    keys.reserve(static_cast<std::size_t>(count));
    for (int k = 0; k < count; ++k) {
        KeyPose key(0.0f, mat4::Identity());
        if (!key.LoadMotion(file, version))
            return false;
        keys.push_back(key);
    }
    mat4 base;
    for (int i = 0; i < 16; ++i)
        base[FileElement(i, true)] = numbers[4 + static_cast<std::size_t>(i)];
    const vec3 vector{numbers[1], numbers[2], numbers[3]};
    if (!AreUsableNumbers(vector, base, keys))
        return false;
    m_stackIndex = fields[0];
    m_kind = fields[1];
    m_component = fields[2];
    m_interpolation = fields[3];
    m_row = fields[4];
    m_column = fields[5];
    // Keeps the bits of the number, not its value: 1.0 is stored as the integer 1065353216. Its
    // range is not checked.
    std::memcpy(&m_reserved, &numbers[0], sizeof m_reserved);
    m_vector = vector;
    m_baseMatrix = base;
    m_keys = std::move(keys);
    return true;
}

bool TransformerAnimation::Load(FILE* file, int, const std::map<QString, Transformer3D*>& joints, bool& readError)
{
    QString name;
    // Tells the two failures apart: a damaged record sets readError, while an unknown joint name
    // returns false with it clear. In that second case the record has been read to its end and the
    // keys are replaced.
    readError = !ReadRecord(file, false, name);
    if (readError)
        return false;
    const auto found = joints.find(name);
    m_target = found != joints.end() ? found->second : nullptr;
    return m_target != nullptr;
}

bool TransformerAnimation::LoadMotion(FILE* file, int version, const std::map<QString, Transformer3D*>& joints)
{
    QString name;
    const bool read = version >= 4 ? ReadRecord(file, true, name) : ReadTextRecord(file, version, name);
    if (!read)
        return false;
    // Unlike in Load, a name without a joint is no failure: the track keeps its keys with a null
    // target, and Evaluate does nothing until one is set.
    const auto found = joints.find(name);
    m_target = found != joints.end() ? found->second : nullptr;
    return true;
}

// The limit itself passes, in either sign; infinities fail.
bool TransformerAnimation::IsUsableFileNumber(float value)
{
    // A NaN fails the comparison as well.
    return std::fabs(value) <= kLargestFileValue;
}

bool TransformerAnimation::IsUsableFileMatrix(const mat4& matrix)
{
    for (int i = 0; i < 16; ++i) {
        if (!IsUsableFileNumber(matrix[i]))
            return false;
    }
    return true;
}

// With an empty name and no keys this comes to 112 bytes: 4 for the name, 28 for the seven
// integers, 12 for the vector, 64 for the matrix and 4 for the key count.
uint64_t TransformerAnimation::GetMinimumRecordBytes()
{
    return kTrackRecordBytes;
}

}  // namespace Tandrel
