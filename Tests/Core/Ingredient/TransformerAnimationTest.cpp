/*
 * Exercises keyframe tracks that drive a node's local matrix: evaluation by channel kind,
 * competition between tracks on one target, inserted holds, and reading and writing of binary and
 * text records. Evaluation takes two steps: a track makes an offer to its target node, and the
 * node then settles on one offer, so the tests go through a helper that runs both steps in that
 * order. The record tests write into temporary files, rewind them and read back into a fresh
 * track, linking it to its node by name through a joint map. Damaged or oversized records must be
 * refused without altering the track that was reading them.
 */
#include "Ingredient/Animation/TransformerAnimation.h"

#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Transformer3D.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

namespace Tandrel {
namespace {

// An unnamed temporary file of its own, closed at the end of the test.
class TrackRecordFile {
public:
    TrackRecordFile() : m_file(std::tmpfile()) {}
    ~TrackRecordFile()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    // A copy would share the FILE pointer, and both destructors would close it.
    TrackRecordFile(const TrackRecordFile&) = delete;
    TrackRecordFile& operator=(const TrackRecordFile&) = delete;
    FILE* Get() const { return m_file; }
    std::vector<unsigned char> Bytes() const
    {
        // Buffered writes have to reach the file before the stream switches from writing to
        // reading.
        std::fflush(m_file);
        std::rewind(m_file);
        std::vector<unsigned char> bytes;
        // The int result keeps a 0xff data byte distinct from EOF. The loop leaves the position at
        // the end, so a caller that loads from the file afterwards has to rewind first.
        for (int c = std::fgetc(m_file); c != EOF; c = std::fgetc(m_file))
            bytes.push_back(static_cast<unsigned char>(c));
        return bytes;
    }
    // Replaces the content with the first count bytes and rewinds.
    void Write(const std::vector<unsigned char>& bytes, size_t count)
    {
        // A new file is opened rather than the old one overwritten, because a shorter content
        // would leave the old tail behind it and a truncated record would then look complete.
        std::fclose(m_file);
        m_file = std::tmpfile();
        std::fwrite(bytes.data(), 1, count, m_file);
        std::rewind(m_file);
    }

private:
    FILE* m_file;
};

mat4 TrackTranslation(float x, float y, float z)
{
    mat4 m = mat4::Identity();
    m.SetTranslation(vec3{x, y, z});
    return m;
}

// A key whose scalar value sits in element 12.
KeyPose TrackScalarKey(float time, float value)
{
    // Matrices are column-major, so x of the translation is row 0 of column 3: 0 + 4 * 3 = 12.
    return KeyPose(time, TrackTranslation(value, 0.0f, 0.0f));
}

std::vector<float> TrackKeyTimes(const TransformerAnimation& track)
{
    std::vector<float> times;
    for (const KeyPose& key : track.GetKeys())
        times.push_back(key.GetTime());
    return times;
}

// Evaluates the tracks in order on their targets and lets the targets settle.
void TrackApply(const std::vector<const TransformerAnimation*>& tracks, float time)
{
    // All offers are made before any target settles. Settling inside this loop would apply each
    // offer on its own, and tracks that share a target would no longer compete.
    for (const TransformerAnimation* track : tracks)
        track->Evaluate(time);
    // Every track passed in needs a target, since it is dereferenced here. Tracks sharing a node
    // settle it more than once, and the tests rely on the repeat leaving the result alone.
    for (const TransformerAnimation* track : tracks)
        track->GetTarget()->ApplyPendingTransform();
}

// A tolerance of 0 demands exactly equal elements, which the record round trips use.
void ExpectMatrixNear(const mat4& actual, const mat4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST(TransformerAnimation, ChannelsEvaluateByKind)
{
    mat4 rotation45 = mat4::Identity();
    // SetRotation takes radians while the angle keys are in degrees, so pi / 4 here matches the
    // midpoint of keys 0 and 90.
    rotation45.SetRotation(3.1415927f / 4.0f, vec3{0.0f, 0.0f, 1.0f});
    mat4 base = TrackTranslation(1.0f, 2.0f, 3.0f);
    mat4 entry = base;
    // The element index is 4 * 3 + 1 = 13, where base holds 2. The keys 4 and 6 give 5 halfway,
    // and the other 15 elements stay as in base.
    entry[4 * 3 + 1] = 5.0f;  // row 1, column 3
    mat4 scale = mat4::Identity();
    scale.SetDiagonal(vec3{2.0f, 5.0f, 4.0f});
    // For a single keyed component the rest comes from the vector: {7, 8, 9} with y keyed from 0
    // to 10 gives {7, 5, 9} halfway, so the vector's own 8 is replaced. With all components keyed,
    // the vector plays no part in the expected result.
    const struct {
        const char* name;
        int32_t kind;
        int32_t component;
        vec3 vector;
        KeyPose first;
        KeyPose second;
        mat4 expected;
    } cases[] = {
        // Halfway between the angle keys 0 and 90: a 45 degree turn, not a matrix blend.
        {"rotation", TransformerAnimation::kRotate, TransformerAnimation::kAngle, vec3{0, 0, 1},
         TrackScalarKey(0.0f, 0.0f), TrackScalarKey(2.0f, 90.0f), rotation45},
        {"translation y keyed", TransformerAnimation::kTranslate, TransformerAnimation::kY, vec3{7, 8, 9},
         TrackScalarKey(0.0f, 0.0f), TrackScalarKey(2.0f, 10.0f), TrackTranslation(7.0f, 5.0f, 9.0f)},
        {"translation all", TransformerAnimation::kTranslate, TransformerAnimation::kAllComponents, vec3{7, 8, 9},
         KeyPose(0.0f, TrackTranslation(0, 0, 0)), KeyPose(2.0f, TrackTranslation(2, 4, 6)),
         TrackTranslation(1.0f, 2.0f, 3.0f)},
        {"scale y keyed", TransformerAnimation::kScale, TransformerAnimation::kY, vec3{2, 1, 4},
         TrackScalarKey(0.0f, 4.0f), TrackScalarKey(2.0f, 6.0f), scale},
        {"one matrix entry", TransformerAnimation::kMatrix, TransformerAnimation::kMatrixEntry, vec3{},
         TrackScalarKey(0.0f, 4.0f), TrackScalarKey(2.0f, 6.0f), entry},
        {"whole matrix", TransformerAnimation::kWholeMatrix, TransformerAnimation::kAllComponents, vec3{},
         KeyPose(0.0f, TrackTranslation(0, 0, 0)), KeyPose(2.0f, TrackTranslation(2, 4, 6)),
         TrackTranslation(1.0f, 2.0f, 3.0f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own node, so no pose carries over from the case before.
        Transformer3D node(QStringLiteral("node"));
        TransformerAnimation track(c.kind, {c.first, c.second});
        track.SetComponent(c.component);
        track.SetVector(c.vector);
        // Base matrix and entry are set for every kind, but only the matrix entry case has an
        // expectation built from them.
        track.SetBaseMatrix(base);
        track.SetEntry(1, 3);
        // Even "STEP" blends the two keys.
        track.SetInterpolation(TransformerAnimation::kStep);
        track.SetTarget(&node);
        TrackApply({&track}, 1.0f);
        ExpectMatrixNear(node.GetLocalMatrix(), c.expected);
    }
}

TEST(TransformerAnimation, AnEntryOutsideTheMatrixKeysNothing)
{
    // The row and column come from the file as they stand.
    mat4 base = mat4::Identity();
    base.SetTranslation(vec3{1.0f, 2.0f, 3.0f});
    // Row and column each need their own range check. Row 4, column 1 gives index 4 * 1 + 4 = 8,
    // which lies inside the 16 elements but belongs to row 0, column 2. With 570425345 as the
    // column, the product with 4 is 2281701380, beyond the int32 limit of 2147483647, so the check
    // has to come before the arithmetic.
    const struct {
        int32_t row;
        int32_t column;
    } entries[] = {{1, 4}, {4, 1}, {-1, 0}, {0, -1}, {1, 570425345}, {570425345, 1}, {-2147483647, -2147483647}};
    for (const auto& e : entries) {
        SCOPED_TRACE(::testing::Message() << "row " << e.row << ", column " << e.column);
        Transformer3D node(QStringLiteral("node"));
        TransformerAnimation track(TransformerAnimation::kMatrix,
                                   {TrackScalarKey(0.0f, 4.0f), TrackScalarKey(2.0f, 6.0f)});
        track.SetComponent(TransformerAnimation::kMatrixEntry);
        track.SetBaseMatrix(base);
        track.SetEntry(e.row, e.column);
        track.SetTarget(&node);
        TrackApply({&track}, 1.0f);
        // The track still makes its offer: the node ends up with the base matrix, translation
        // included, and just the keyed value is dropped.
        ExpectMatrixNear(node.GetLocalMatrix(), base);
    }
}

TEST(TransformerAnimation, ClampedTimesHoldTheEndKeys)
{
    Transformer3D node(QStringLiteral("node"));
    TransformerAnimation track(TransformerAnimation::kWholeMatrix,
                               {KeyPose(1.0f, TrackTranslation(1, 0, 0)), KeyPose(2.0f, TrackTranslation(2, 0, 0))});
    track.SetTarget(&node);
    // Time 0 lies before the first key at 1 and time 9 after the last at 2. The end poses are
    // held, not extrapolated.
    TrackApply({&track}, 0.0f);
    ExpectMatrixNear(node.GetLocalMatrix(), TrackTranslation(1, 0, 0));
    TrackApply({&track}, 9.0f);
    ExpectMatrixNear(node.GetLocalMatrix(), TrackTranslation(2, 0, 0));

    // One key, or no target: nothing is offered.
    Transformer3D still(QStringLiteral("still"));
    // A pose unlike the key's shows that settling without an offer leaves the local matrix
    // untouched.
    still.SetLocalMatrix(TrackTranslation(5, 5, 5));
    TransformerAnimation single(TransformerAnimation::kWholeMatrix, {KeyPose(0.0f, TrackTranslation(1, 0, 0))});
    single.SetTarget(&still);
    TrackApply({&single}, 0.0f);
    ExpectMatrixNear(still.GetLocalMatrix(), TrackTranslation(5, 5, 5));
    TransformerAnimation untargeted(TransformerAnimation::kWholeMatrix, track.GetKeys());
    // Evaluate is called directly because TrackApply would dereference the null target.
    untargeted.Evaluate(1.5f);
}

TEST(TransformerAnimation, OffersOnOneTargetAreWeighedWhateverTheirOrder)
{
    // Both keys carry the same value, so the pose does not depend on the time and element 12 tells
    // which track won.
    const auto make = [](float first, float last, float value) {
        return TransformerAnimation(TransformerAnimation::kWholeMatrix,
                                    {KeyPose(first, TrackTranslation(value, 0, 0)),
                                     KeyPose(last, TrackTranslation(value, 0, 0))});
    };
    // At time 5 the ranking goes by position first and by distance second. In the third case a
    // ended 4 ago and b starts in 3, yet a wins. In the last case both have ended, 1 and 3 ago, so
    // the nearer one wins.
    const struct {
        const char* name;
        TransformerAnimation a;
        TransformerAnimation b;
        float time;
        float expected;  // the winner's value
    } cases[] = {
        {"inside beats clamped after", make(0, 10, 1), make(0, 1, 2), 5.0f, 1.0f},
        {"inside beats clamped before", make(0, 10, 1), make(8, 9, 2), 5.0f, 1.0f},
        {"after the last key beats before the first", make(0, 1, 1), make(8, 9, 2), 5.0f, 1.0f},
        {"nearer clamped wins", make(0, 4, 1), make(0, 2, 2), 5.0f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Running both orders shows that the ranking decides, not the order of evaluation.
        for (const bool reversed : {false, true}) {
            Transformer3D node(QStringLiteral("node"));
            // The table is const and SetTarget changes the track, so each run works on copies.
            TransformerAnimation a = c.a;
            TransformerAnimation b = c.b;
            a.SetTarget(&node);
            b.SetTarget(&node);
            TrackApply(reversed ? std::vector<const TransformerAnimation*>{&b, &a}
                                : std::vector<const TransformerAnimation*>{&a, &b},
                       c.time);
            EXPECT_EQ(node.GetLocalMatrix()[12], c.expected) << "reversed " << reversed;
        }
    }
    // Equal offers: the later one wins.
    Transformer3D node(QStringLiteral("node"));
    // Both tracks ended at 1 and are equally far from time 5, which leaves the order as the only
    // tie-breaker.
    TransformerAnimation a = make(0, 1, 1);
    TransformerAnimation b = make(0, 1, 2);
    a.SetTarget(&node);
    b.SetTarget(&node);
    TrackApply({&a, &b}, 5.0f);
    EXPECT_EQ(node.GetLocalMatrix()[12], 2.0f);
}

TEST(TransformerAnimation, InsertHoldKeepsThePoseAndMovesTheLaterKeys)
{
    const std::vector<KeyPose> keys{KeyPose(0.0f, TrackTranslation(0, 0, 0)), KeyPose(2.0f, TrackTranslation(2, 0, 0))};
    TransformerAnimation inside(TransformerAnimation::kWholeMatrix, keys);
    // The pose at time 1 is interpolated and keyed at both 1 and 3. The hold lasts 2, so the old
    // key at 2 moves to 4.
    inside.InsertHold(1.0f, 3.0f);
    EXPECT_EQ(TrackKeyTimes(inside), (std::vector<float>{0.0f, 1.0f, 3.0f, 4.0f}));
    ExpectMatrixNear(inside.GetKeys()[1].GetMatrix(), TrackTranslation(1, 0, 0));
    ExpectMatrixNear(inside.GetKeys()[2].GetMatrix(), TrackTranslation(1, 0, 0));

    TransformerAnimation atFirst(TransformerAnimation::kWholeMatrix, keys);
    // A key exactly at the start of the hold moves as well: the old keys 0 and 2 land on 2 and 4,
    // behind the hold's own keys 0 and 2. Time 2 therefore appears twice.
    atFirst.InsertHold(0.0f, 2.0f);
    EXPECT_EQ(TrackKeyTimes(atFirst), (std::vector<float>{0.0f, 2.0f, 2.0f, 4.0f}));
    ExpectMatrixNear(atFirst.GetKeys()[1].GetMatrix(), TrackTranslation(0, 0, 0));

    // A hold past the keys, or a track of one key, changes nothing.
    TransformerAnimation past(TransformerAnimation::kWholeMatrix, keys);
    past.InsertHold(5.0f, 6.0f);
    EXPECT_EQ(TrackKeyTimes(past), (std::vector<float>{0.0f, 2.0f}));
}

TEST(TransformerAnimation, SavedRangeInterpolatesItsBoundaries)
{
    const std::vector<KeyPose> keys{KeyPose(0.0f, TrackTranslation(0, 0, 0)), KeyPose(1.0f, TrackTranslation(1, 0, 0)),
                                    KeyPose(2.0f, TrackTranslation(2, 0, 0))};
    // A boundary between keys gets an interpolated key, and one on a key adds no duplicate. In the
    // last case 1.000001 is close enough to snap to the key at 1, and the end 5 stops at the last
    // key, 2. The times are compared exactly.
    const struct {
        float from;
        float to;
        std::vector<float> times;
        std::vector<float> values;
    } cases[] = {
        {0.5f, 1.5f, {0.5f, 1.0f, 1.5f}, {0.5f, 1.0f, 1.5f}},
        {1.0f, 2.0f, {1.0f, 2.0f}, {1.0f, 2.0f}},
        {1.000001f, 5.0f, {1.0f, 2.0f}, {1.0f, 2.0f}},
    };
    Transformer3D node(QStringLiteral("hip"));
    const AnimationJointMap joints{{QStringLiteral("hip"), &node}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        TransformerAnimation track(TransformerAnimation::kWholeMatrix, keys);
        // The record stores the target's name, so the target has to be set before saving for Load
        // to find it in the joint map.
        track.SetTarget(&node);
        TrackRecordFile file;
        ASSERT_TRUE(track.Save(file.Get(), c.from, c.to));
        std::rewind(file.Get());
        TransformerAnimation read;
        // Starts as true so that the check below proves Load clears it.
        bool damaged = true;
        ASSERT_TRUE(read.Load(file.Get(), 11, joints, damaged));
        EXPECT_FALSE(damaged);
        EXPECT_EQ(read.GetTarget(), &node);
        EXPECT_EQ(TrackKeyTimes(read), c.times);
        // Both sizes bound the loop, because a failed EXPECT on the times does not end the test.
        for (size_t k = 0; k < read.GetKeys().size() && k < c.values.size(); ++k)
            EXPECT_NEAR(read.GetKeys()[k].GetMatrix()[12], c.values[k], 1e-6f);
        // Load has to consume exactly its own record, or whatever follows in the same stream would
        // be read from the wrong place.
        EXPECT_EQ(std::fgetc(file.Get()), EOF);
    }
}

TEST(TransformerAnimation, RecordFieldsRoundTripAndTheMotionFormIsTheTranspose)
{
    // Sixteen different values make a swapped or shifted element visible.
    mat4 key = mat4::Identity();
    for (int i = 0; i < 16; ++i)
        key[i] = static_cast<float>(i + 1);
    TransformerAnimation track(TransformerAnimation::kMatrix, {KeyPose(0.0f, key), KeyPose(1.0f, key)});
    track.SetStackIndex(2);
    track.SetComponent(TransformerAnimation::kMatrixEntry);
    track.SetInterpolation(TransformerAnimation::kBezier);
    track.SetEntry(1, 3);
    track.SetReserved(77);
    track.SetVector(vec3{1.0f, 2.0f, 3.0f});
    track.SetBaseMatrix(key);

    TrackRecordFile project;
    ASSERT_TRUE(track.Save(project.Get(), 0.0f, 1.0f));
    TrackRecordFile motion;
    ASSERT_TRUE(track.ExportMotion(motion.Get(), 0.0f, 1.0f));
    // A track without a target goes under the placeholder name.
    const std::vector<unsigned char> bytes = project.Bytes();
    // The name begins after 4 bytes and has 16 characters. The comparison below reads up to byte
    // 20, so a shorter record has to stop the test here.
    ASSERT_GE(bytes.size(), 20u);
    EXPECT_EQ(std::string(bytes.begin() + 4, bytes.begin() + 20), "TLM_asdfoij02342");

    // The motion form read as the project form gives every matrix transposed.
    std::rewind(motion.Get());
    TransformerAnimation transposed;
    bool damaged = true;
    // The joint map is empty, so no target is found and Load returns false, but damaged is cleared
    // because the record itself read whole. The track still holds the loaded content, which the
    // loop below inspects.
    EXPECT_FALSE(transposed.Load(motion.Get(), 11, {}, damaged));
    EXPECT_FALSE(damaged);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            // For row 0, column 1 this compares loaded element 4 with key[1], which is 2.
            EXPECT_EQ(transposed.GetBaseMatrix()[row + 4 * column], key[column + 4 * row]);
            EXPECT_EQ(transposed.GetKeys()[1].GetMatrix()[row + 4 * column], key[column + 4 * row]);
        }
    }

    std::rewind(motion.Get());
    TransformerAnimation read;
    // Unlike Load above, LoadMotion succeeds when the name matches no joint and leaves the target
    // null. It also turns the matrices back, so they equal the originals exactly.
    ASSERT_TRUE(read.LoadMotion(motion.Get(), 4, {}));
    EXPECT_EQ(read.GetTarget(), nullptr);
    EXPECT_EQ(read.GetStackIndex(), 2);
    EXPECT_EQ(read.GetKind(), TransformerAnimation::kMatrix);
    EXPECT_EQ(read.GetComponent(), TransformerAnimation::kMatrixEntry);
    EXPECT_EQ(read.GetInterpolation(), TransformerAnimation::kBezier);
    EXPECT_EQ(read.GetRow(), 1);
    EXPECT_EQ(read.GetColumn(), 3);
    EXPECT_EQ(read.GetReserved(), 77);
    EXPECT_EQ(read.GetVector().z, 3.0f);
    ExpectMatrixNear(read.GetBaseMatrix(), key, 0.0f);
    EXPECT_EQ(TrackKeyTimes(read), (std::vector<float>{0.0f, 1.0f}));
    ExpectMatrixNear(read.GetKeys()[1].GetMatrix(), key, 0.0f);
}

TEST(TransformerAnimation, DamagedRecordsAreRefusedAndLeaveTheTrack)
{
    TransformerAnimation track(TransformerAnimation::kWholeMatrix,
                               {KeyPose(0.0f, TrackTranslation(1, 0, 0)), KeyPose(1.0f, TrackTranslation(2, 0, 0))});
    TrackRecordFile saved;
    ASSERT_TRUE(track.Save(saved.Get(), 0.0f, 1.0f));
    const std::vector<unsigned char> bytes = saved.Bytes();
    const AnimationJointMap joints;
    // Each proper prefix of the record is tried, from the empty file to one byte short.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        TrackRecordFile file;
        file.Write(bytes, cut);
        // The kind and the key time differ from the saved record, so a partly applied load would
        // show. Load may change the track only once the whole record has been read.
        TransformerAnimation read(TransformerAnimation::kRotate, {KeyPose(5.0f, mat4::Identity())});
        bool damaged = false;
        EXPECT_FALSE(read.Load(file.Get(), 11, joints, damaged));
        EXPECT_TRUE(damaged);
        EXPECT_EQ(TrackKeyTimes(read), (std::vector<float>{5.0f}));
        EXPECT_EQ(read.GetKind(), TransformerAnimation::kRotate);
    }
    // A key count far beyond the bytes left is refused before allocating.
    std::vector<unsigned char> huge = bytes;
    // Ahead of the count come the name with its 4 leading bytes, seven 4-byte integers, the vector
    // of 12 bytes and the base matrix of 64, which makes 124. The bytes ff ff ff 7f are 2147483647
    // in little-endian order.
    const size_t countOffset = 4 + 16 + 7 * 4 + 12 + 64;
    huge[countOffset] = 0xff;
    huge[countOffset + 1] = 0xff;
    huge[countOffset + 2] = 0xff;
    huge[countOffset + 3] = 0x7f;
    TrackRecordFile file;
    file.Write(huge, huge.size());
    TransformerAnimation read;
    bool damaged = false;
    EXPECT_FALSE(read.Load(file.Get(), 11, joints, damaged));
    EXPECT_TRUE(damaged);

    // So is a stack index that would grow the node's transform stack without
    // bound, or one below it.
    for (const unsigned char high : {0x40, 0xff}) {
        std::vector<unsigned char> deep = bytes;
        // This is the high byte of the first integer after the name. 0x40 makes the index at least
        // 1073741824, and 0xff makes it negative.
        deep[4 + 16 + 3] = high;
        TrackRecordFile deepFile;
        deepFile.Write(deep, deep.size());
        TransformerAnimation deepRead;
        // The previous pass left this true, which would hide a missing report.
        damaged = false;
        EXPECT_FALSE(deepRead.Load(deepFile.Get(), 11, joints, damaged));
        EXPECT_TRUE(damaged);
    }
}

TEST(TransformerAnimation, OldTextTracksRead)
{
    // Both versions hold the same track: quoted name, seven integers, vector, base matrix, key
    // count, then a time and 16 numbers for each key. They differ in the line separator, a newline
    // in version 1 and |^^| in version 2.
    const struct {
        int version;
        const char* text;
    } cases[] = {
        {1, "\"hip\" 0 4 3 1 0 0 0 1 2 3 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\nKeyPoseCount: 2\n"
            "0 1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1\n2 1 0 0 11 0 1 0 21 0 0 1 31 0 0 0 1\n"},
        {2, "\"hip\" 0 4 3 1 0 0 0 1 2 3 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1|^^|KeyPoseCount: 2|^^|"
            "0 1 0 0 10 0 1 0 20 0 0 1 30 0 0 0 1|^^|2 1 0 0 11 0 1 0 21 0 0 1 31 0 0 0 1|^^|"},
    };
    Transformer3D hip(QStringLiteral("hip"));
    const AnimationJointMap joints{{QStringLiteral("hip"), &hip}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        TrackRecordFile file;
        const std::string text = c.text;
        file.Write(std::vector<unsigned char>(text.begin(), text.end()), text.size());
        TransformerAnimation read;
        ASSERT_TRUE(read.LoadMotion(file.Get(), c.version, joints));
        EXPECT_EQ(read.GetTarget(), &hip);
        EXPECT_EQ(read.GetKind(), TransformerAnimation::kWholeMatrix);
        EXPECT_EQ(read.GetComponent(), TransformerAnimation::kAllComponents);
        EXPECT_EQ(read.GetVector().y, 2.0f);
        EXPECT_EQ(TrackKeyTimes(read), (std::vector<float>{0.0f, 2.0f}));
        // Row-major text: the fourth number of a row is the translation.
        EXPECT_EQ(read.GetKeys()[1].GetMatrix().GetTranslation().y, 21.0f);
    }
    // A key count beyond the text left is refused.
    TrackRecordFile file;
    // The text ends right after the count, so not one of the announced keys is there. LoadMotion
    // has no damaged flag, and its return value alone reports the refusal.
    const std::string text = "\"hip\" 0 4 3 1 0 0 0 1 2 3 1 0 0 0 0 1 0 0 0 0 1 0 0 0 0 1\nKeyPoseCount: 900000000\n";
    file.Write(std::vector<unsigned char>(text.begin(), text.end()), text.size());
    TransformerAnimation read;
    EXPECT_FALSE(read.LoadMotion(file.Get(), 1, joints));
}

}  // namespace
}  // namespace Tandrel
