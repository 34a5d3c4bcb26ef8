#include "Support/BitFlips.h"
#include "Avatar/Collada/ColladaLoader.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Material.h"
#include "Ingredient/Transformer3D.h"
#include "Support/RecordingMessageSink.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace Tandrel {
namespace {

// A node "Bone1" (document in centimetres) with one transform element of
// each kind and a skew, a plain node "Other" beside it, and the animation
// libraries given.
QByteArray ColladaAnimationDocument(const QByteArray& animations, const QByteArray& extraNodes = QByteArray(),
                                    const QByteArray& libraries = QByteArray())
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" version=\"1.4.1\">\n"
           "<asset><unit meter=\"0.01\"/></asset>\n" +
           libraries + animations +
           "\n<library_visual_scenes><visual_scene id=\"scene\">"
           "<node id=\"Bone1\" name=\"Bone1\" type=\"JOINT\"><translate sid=\"location\">1 2 3</translate>"
           "<rotate sid=\"rotateZ\">0 0 1 30</rotate><scale sid=\"scale\">2 3 4</scale>"
           "<matrix sid=\"transform\">1 0 0 5 0 1 0 6 0 0 1 7 0 0 0 1</matrix>"
           "<skew sid=\"skew\">45 1 0 0 0 1 0</skew></node><node id=\"Other\" name=\"Other\"/>" +
           extraNodes +
           "</visual_scene></library_visual_scenes>\n"
           "<scene><instance_visual_scene url=\"#scene\"/></scene></COLLADA>\n";
}

// One <source> of floats (or names when stride is 0) with the accessor count
// given separately from the values.
QByteArray ColladaAnimationSource(const QByteArray& id, const QByteArray& values, int count, int stride)
{
    const int valueCount = static_cast<int>(values.simplified().split(' ').size());
    const QByteArray array = stride == 0 ? "Name_array" : "float_array";
    const QByteArray param = stride == 0 ? "<param type=\"name\"/>" : "<param type=\"float\"/>";
    return "<source id=\"" + id + "\"><" + array + " id=\"" + id + "-a\" count=\"" + QByteArray::number(valueCount) +
           "\">" + values + "</" + array + "><technique_common><accessor source=\"#" + id + "-a\" count=\"" +
           QByteArray::number(count) + "\" stride=\"" + QByteArray::number(stride == 0 ? 1 : stride) + "\">" +
           param + "</accessor></technique_common></source>";
}

// One <animation> with one channel to the target, keyed at the times by the
// outputs (stride 1, 3 or 16), with optional interpolation names.
QByteArray ColladaAnimationChannel(const QByteArray& id, const QByteArray& target, const QByteArray& times,
                                   const QByteArray& outputs, int stride, const QByteArray& interpolation = "")
{
    const int keys = static_cast<int>(times.simplified().split(' ').size());
    const int outputCount = static_cast<int>(outputs.simplified().split(' ').size()) / stride;
    QByteArray sampler = "<sampler id=\"" + id + "-s\"><input semantic=\"INPUT\" source=\"#" + id + "-in\"/>"
                         "<input semantic=\"OUTPUT\" source=\"#" + id + "-out\"/>";
    QByteArray sources = ColladaAnimationSource(id + "-in", times, keys, 1) +
                         ColladaAnimationSource(id + "-out", outputs, outputCount, stride);
    if (!interpolation.isEmpty()) {
        sampler += "<input semantic=\"INTERPOLATION\" source=\"#" + id + "-ip\"/>";
        sources += ColladaAnimationSource(id + "-ip", interpolation, keys, 0);
    }
    return "<animation id=\"" + id + "\">" + sources + sampler + "</sampler><channel source=\"#" + id +
           "-s\" target=\"" + target + "\"/></animation>";
}

QByteArray ColladaAnimationLibrary(const QByteArray& animations)
{
    return "<library_animations>" + animations + "</library_animations>";
}

// Loads the text from a file of its own. The motion controller gets back
// its time line and loses the animation the load gave it before the nodes
// the tracks point at go.
struct ColladaAnimationRun {
    explicit ColladaAnimationRun(const QByteArray& text)
    {
        EXPECT_TRUE(folder.isValid());
        const QString path = folder.filePath("walk.dae");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        AnimationController& motion = Library::Instance().GetMotionController();
        EXPECT_EQ(motion.GetAnimationCount(), 0u);
        startTime = motion.GetStartTime();
        endTime = motion.GetEndTime();
        currentTime = motion.GetCurrentTime();
        root.reset(loader.Load(path, false, 1.0f, false));
    }
    ~ColladaAnimationRun()
    {
        AnimationController& motion = Library::Instance().GetMotionController();
        motion.Clear();
        motion.SetTimeRange(startTime, endTime);
        motion.SetCurrentTimeValue(currentTime);
        if (root != nullptr)
            root->DeleteAllChildren();
        root.reset();
    }
    const ArticulatedBodyAnimation* Animation() const
    {
        return dynamic_cast<const ArticulatedBodyAnimation*>(
            Library::Instance().GetMotionController().GetAnimation(0));
    }
    Transformer3D* Child(std::size_t index) const { return dynamic_cast<Transformer3D*>(root->GetChildren().at(index)); }
    // The tracks that drive a node (the hold tracks drive none).
    std::vector<const TransformerAnimation*> DrivingTracks() const
    {
        std::vector<const TransformerAnimation*> tracks;
        const ArticulatedBodyAnimation* animation = Animation();
        for (std::size_t i = 0; animation != nullptr && i < animation->GetTrackCount(); ++i) {
            if (animation->GetTrack(i).GetTarget() != nullptr)
                tracks.push_back(&animation->GetTrack(i));
        }
        return tracks;
    }
    QTemporaryDir folder;
    Tandrel::Test::RecordingMessageSink sink;
    ColladaLoader loader;
    std::unique_ptr<Transformer3D> root;
    float startTime = 0.0f;
    float endTime = 0.0f;
    float currentTime = 0.0f;
};

void ExpectColladaAnimationNear(const vec3& a, const vec3& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

const char kColladaAnimationMatrix[] = "1 0 0 1 0 1 0 2 0 0 1 3 0 0 0 1 1 0 0 4 0 1 0 5 0 0 1 6 0 0 0 1";

TEST(ColladaAnimationChannels, TargetsBecomeTracks)
{
    const struct {
        const char* target;
        QByteArray outputs;
        int stride;
        bool made;
        int32_t kind;
        int32_t component;
        int32_t stackIndex;
        vec3 vector;
        vec3 secondKey;  // elements 12 to 14 of the last key
    } cases[] = {
        {"Bone1/rotateZ.ANGLE", "0 90", 1, true, 0, 4, 1, {0, 0, 1}, {90, 0, 0}},
        {"Bone1/location.X", "1 2", 1, true, 1, 0, 0, {10, 20, 30}, {20, 0, 0}},
        {"Bone1/location", "1 2 3 4 5 6", 3, true, 1, 3, 0, {0, 0, 0}, {40, 50, 60}},
        {"Bone1/scale.Y", "1 2", 1, true, 2, 1, 2, {2, 3, 4}, {2, 0, 0}},
        {"Bone1/scale", "1 1 1 2 2 2", 3, true, 2, 3, 2, {0, 0, 0}, {2, 2, 2}},
        // The translation column's entries are lengths; the others are not.
        {"Bone1/transform(3)(0)", "1 2", 1, true, 3, 5, 3, {0, 0, 0}, {20, 0, 0}},
        {"Bone1/transform(0)(3)", "1 2", 1, true, 3, 5, 3, {0, 0, 0}, {2, 0, 0}},
        {"Bone1/transform", kColladaAnimationMatrix, 16, true, 3, 3, 3, {0, 0, 0}, {40, 50, 60}},
        {"Bone1/transform(4)(0)", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/transform(0)(-1)", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/location(3)(0)", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/location.ANGLE", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/location.W", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/skew", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Bone1/missing.X", "1 2", 1, false, 0, 0, 0, {}, {}},
        {"Nowhere/location.X", "1 2", 1, false, 0, 0, 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        ColladaAnimationRun run(ColladaAnimationDocument(
            ColladaAnimationLibrary(ColladaAnimationChannel("a", c.target, "0 1", c.outputs, c.stride))));
        ASSERT_NE(run.root, nullptr);
        EXPECT_FALSE(run.loader.HadInvalidData());
        const auto tracks = run.DrivingTracks();
        if (!c.made) {
            EXPECT_TRUE(tracks.empty());
            // Nothing to play: the motion controller is left alone.
            EXPECT_EQ(Library::Instance().GetMotionController().GetAnimationCount(), 0u);
            continue;
        }
        ASSERT_EQ(tracks.size(), 1u);
        const TransformerAnimation& track = *tracks[0];
        EXPECT_EQ(track.GetTarget(), run.Child(0));
        EXPECT_EQ(track.GetKind(), c.kind);
        EXPECT_EQ(track.GetComponent(), c.component);
        EXPECT_EQ(track.GetStackIndex(), c.stackIndex);
        EXPECT_EQ(track.GetInterpolation(), TransformerAnimation::kLinear);
        ExpectColladaAnimationNear(track.GetVector(), c.vector);
        ASSERT_EQ(track.GetKeys().size(), 2u);
        EXPECT_EQ(track.GetKeys()[0].GetTime(), 0.0f);
        EXPECT_EQ(track.GetKeys()[1].GetTime(), 1.0f);
        ExpectColladaAnimationNear(track.GetKeys()[1].GetMatrix().GetTranslation(), c.secondKey);
    }
}

// A single-entry track keeps the element's matrix (translation in
// millimetres) as its base and names the entry by column and row.
TEST(ColladaAnimationChannels, MatrixEntryBase)
{
    ColladaAnimationRun run(ColladaAnimationDocument(
        ColladaAnimationLibrary(ColladaAnimationChannel("a", "Bone1/transform(3)(1)", "0 1", "1 2", 1))));
    ASSERT_NE(run.root, nullptr);
    const auto tracks = run.DrivingTracks();
    ASSERT_EQ(tracks.size(), 1u);
    EXPECT_EQ(tracks[0]->GetColumn(), 3);
    EXPECT_EQ(tracks[0]->GetRow(), 1);
    ExpectColladaAnimationNear(tracks[0]->GetBaseMatrix().GetTranslation(), vec3(50, 60, 70));
    EXPECT_EQ(tracks[0]->GetBaseMatrix()[0], 1.0f);
}

TEST(ColladaAnimationChannels, SamplerInputs)
{
    const struct {
        const char* name;
        QByteArray animation;
        bool made;
        bool invalidData;
        int32_t interpolation;
    } cases[] = {
        {"step", ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1, "STEP STEP"), true, false, 0},
        {"bezier", ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1, "BEZIER LINEAR"), true, false, 2},
        {"unknown name", ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1, "SMOOTH STEP"), true, false,
         1},
        {"10 times, 9 values",
         ColladaAnimationChannel("a", "Bone1/location.X", "0 1 2 3 4 5 6 7 8 9", "1 2 3 4 5 6 7 8 9", 1), false, false,
         1},
        {"interpolation array short of its accessor",
         ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1, "STEP"), false, true, 1},
        // The array holds fewer values than its accessor claims.
        {"short output array",
         ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1).replace("count=\"2\" stride=\"1\"><param "
                                                                                    "type=\"float\"/></accessor>"
                                                                                    "</technique_common></source>"
                                                                                    "<sampler",
                                                                                    "count=\"2000000000\" stride=\"1\">"
                                                                                    "<param type=\"float\"/></accessor>"
                                                                                    "</technique_common></source>"
                                                                                    "<sampler"),
         false, true, 1},
        {"sampler without inputs",
         "<animation id=\"a\"><sampler id=\"s\"/><channel source=\"#s\" target=\"Bone1/location.X\"/></animation>", false,
         false, 1},
        {"channel source not a sampler",
         "<animation id=\"a\"><channel source=\"#Other\" target=\"Bone1/location.X\"/></animation>", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColladaAnimationRun run(ColladaAnimationDocument(ColladaAnimationLibrary(c.animation)));
        ASSERT_NE(run.root, nullptr);
        EXPECT_EQ(run.loader.HadInvalidData(), c.invalidData);
        EXPECT_EQ(run.sink.Messages().size(), c.invalidData ? 1u : 0u);
        const auto tracks = run.DrivingTracks();
        ASSERT_EQ(tracks.size(), c.made ? 1u : 0u);
        if (c.made)
            EXPECT_EQ(tracks[0]->GetInterpolation(), c.interpolation);
    }
}

// The stack index counts the elements the node's list holds: a skipped
// element before the target does not count, and a skipped target is refused.
TEST(ColladaAnimationChannels, StackIndexFollowsTheNodesList)
{
    // An id may hold dots; the member selection follows the last step.
    const QByteArray node = "<node id=\"Arm.L\" name=\"Arm\"><translate sid=\"bad\">1 2</translate>"
                            "<translate sid=\"good\">1 2 3</translate><rotate sid=\"r\">0 1 0 10</rotate></node>";
    {
        ColladaAnimationRun run(ColladaAnimationDocument(
            ColladaAnimationLibrary(ColladaAnimationChannel("a", "Arm.L/r.ANGLE", "0 1", "0 45", 1)), node));
        ASSERT_NE(run.root, nullptr);
        ASSERT_EQ(run.Child(2)->GetTransformElements().size(), 2u);
        const auto tracks = run.DrivingTracks();
        ASSERT_EQ(tracks.size(), 1u);
        EXPECT_EQ(tracks[0]->GetTarget(), run.Child(2));
        EXPECT_EQ(tracks[0]->GetStackIndex(), 1);
        ExpectColladaAnimationNear(tracks[0]->GetVector(), vec3(0, 1, 0));
    }
    ColladaAnimationRun run(ColladaAnimationDocument(
        ColladaAnimationLibrary(ColladaAnimationChannel("a", "Arm.L/bad.X", "0 1", "0 45", 1)), node));
    ASSERT_NE(run.root, nullptr);
    EXPECT_TRUE(run.DrivingTracks().empty());
    EXPECT_TRUE(run.loader.HadInvalidData());
}

// The animation is named after the file and placed so that its first key
// lies at the controller's time 0; nodes no track drives get hold tracks of
// their local matrix over the animation's range.
TEST(ColladaAnimationLoad, ControllerPlacementAndHoldTracks)
{
    ColladaAnimationRun run(ColladaAnimationDocument(ColladaAnimationLibrary(
        ColladaAnimationChannel("a", "Bone1/location.X", "1.5 2.5", "1 2", 1) +
        ColladaAnimationChannel("b", "Bone1/rotateZ.ANGLE", "1.5 3", "0 90", 1))));
    ASSERT_NE(run.root, nullptr);
    const AnimationController& motion = Library::Instance().GetMotionController();
    ASSERT_EQ(motion.GetAnimationCount(), 1u);
    const ArticulatedBodyAnimation* animation = run.Animation();
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->GetName(), "walk.dae");
    EXPECT_EQ(animation->GetStartTime(), 1.5f);
    EXPECT_EQ(animation->GetEndTime(), 3.0f);
    EXPECT_EQ(motion.GetInstance(0)->GetStartTime(), -1.5f);
    EXPECT_FLOAT_EQ(motion.GetStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(motion.GetEndTime(), 1.5f);
    EXPECT_EQ(motion.GetCurrentTime(), motion.GetStartTime());
    EXPECT_TRUE(motion.HasAvatarAnimation());

    // Two driving tracks, then holds for the root and "Other" in pre-order.
    ASSERT_EQ(animation->GetTrackCount(), 4u);
    EXPECT_EQ(run.DrivingTracks().size(), 2u);
    const Transformer3D* held[] = {run.root.get(), run.Child(1)};
    for (std::size_t i = 0; i < 2; ++i) {
        const TransformerAnimation& hold = animation->GetTrack(2 + i);
        EXPECT_EQ(hold.GetTarget(), nullptr);
        EXPECT_EQ(hold.GetKind(), TransformerAnimation::kWholeMatrix);
        ASSERT_EQ(hold.GetKeys().size(), 2u);
        EXPECT_EQ(hold.GetKeys()[0].GetTime(), 1.5f);
        EXPECT_EQ(hold.GetKeys()[1].GetTime(), 3.0f);
        EXPECT_EQ(hold.GetKeys()[1].GetMatrix(), held[i]->GetLocalMatrix());
    }
}

TEST(ColladaAnimationLoad, WhichAnimationsAreRead)
{
    const QByteArray channel = ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1);
    const struct {
        const char* name;
        QByteArray libraries;
        std::size_t tracks;
    } cases[] = {
        {"two libraries", ColladaAnimationLibrary(channel) +
                              ColladaAnimationLibrary(ColladaAnimationChannel("b", "Bone1/scale.Y", "0 1", "1 2", 1)),
         2},
        {"only in the second library, the first empty", "<library_animations/>" + ColladaAnimationLibrary(channel), 0},
        // Nested animations are not visited.
        {"nested", ColladaAnimationLibrary("<animation id=\"outer\">" + channel + "</animation>"), 0},
        {"no libraries", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColladaAnimationRun run(ColladaAnimationDocument(c.libraries));
        ASSERT_NE(run.root, nullptr);
        EXPECT_EQ(run.DrivingTracks().size(), c.tracks);
    }
}

// A library node instanced twice is animated in both copies; one never
// instanced is not part of the loaded hierarchy and gets no track.
TEST(ColladaAnimationLoad, InstancedAndUnloadedNodes)
{
    const QByteArray library = "<library_nodes><node id=\"Wheel\" name=\"Wheel\"><rotate sid=\"spin\">1 0 0 0</rotate>"
                               "</node><node id=\"Spare\" name=\"Spare\"><rotate sid=\"spin\">1 0 0 0</rotate></node>"
                               "</library_nodes>";
    ColladaAnimationRun run(ColladaAnimationDocument(
        ColladaAnimationLibrary(ColladaAnimationChannel("a", "Wheel/spin.ANGLE", "0 1", "0 360", 1) +
                                ColladaAnimationChannel("b", "Spare/spin.ANGLE", "0 1", "0 360", 1)),
        "<node id=\"Front\"><instance_node url=\"#Wheel\"/></node><node id=\"Back\"><instance_node url=\"#Wheel\"/>"
        "</node>",
        library));
    ASSERT_NE(run.root, nullptr);
    const auto tracks = run.DrivingTracks();
    ASSERT_EQ(tracks.size(), 2u);
    const auto wheel = [&](std::size_t node) {
        return dynamic_cast<Transformer3D*>(run.Child(node)->GetChildren().at(0));
    };
    EXPECT_EQ(tracks[0]->GetTarget(), wheel(2));
    EXPECT_EQ(tracks[1]->GetTarget(), wheel(3));
    EXPECT_NE(wheel(2), wheel(3));
}

// A load that fails after registering shapes, materials, textures and
// skins takes them all back; what was registered before stays.
TEST(ColladaAnimationLoad, FailedLoadUnregistersWhatItMade)
{
    const QByteArray libraries =
        "<library_images><image id=\"img\"><init_from>a.png</init_from></image></library_images>"
        "<library_effects><effect id=\"fx\"><profile_COMMON><newparam sid=\"srf\"><surface type=\"2D\">"
        "<init_from>img</init_from></surface></newparam><newparam sid=\"smp\"><sampler2D><source>srf</source>"
        "</sampler2D></newparam><technique sid=\"t\"><phong><emission><texture texture=\"smp\" texcoord=\"uv\"/>"
        "</emission><diffuse><texture texture=\"smp\" texcoord=\"uv\"/></diffuse></phong></technique>"
        "</profile_COMMON></effect></library_effects>"
        "<library_materials><material id=\"mat\"><instance_effect url=\"#fx\"/></material></library_materials>"
        "<library_geometries><geometry id=\"tri\"><mesh><source id=\"p\"><float_array id=\"pa\" count=\"9\">"
        "0 0 0 1 0 0 0 1 0</float_array><technique_common><accessor source=\"#pa\" count=\"3\" stride=\"3\"/>"
        "</technique_common></source><vertices id=\"v\"><input semantic=\"POSITION\" source=\"#p\"/></vertices>"
        "<triangles count=\"1\"><input semantic=\"VERTEX\" source=\"#v\" offset=\"0\"/><p>0 1 2</p></triangles>"
        "</mesh></geometry></library_geometries>"
        "<library_controllers><controller id=\"sk\"><skin source=\"#tri\"><source id=\"j\"><Name_array id=\"ja\" "
        "count=\"1\">a</Name_array><technique_common><accessor source=\"#ja\" count=\"1\"/></technique_common>"
        "</source><joints><input semantic=\"JOINT\" source=\"#j\"/></joints></skin></controller>"
        "</library_controllers>";
    // The failing document animates a node it lacks; the one that loads
    // has no animation, so that the motion controller stays empty.
    const auto document = [&](const QByteArray& nodes) {
        const QByteArray animation =
            nodes.isEmpty() ? ColladaAnimationLibrary(ColladaAnimationChannel("a", "n/t.X", "0 1", "1 2", 1)) : "";
        return "<?xml version=\"1.0\"?><COLLADA xmlns=\"http://www.collada.org/2005/11/COLLADASchema\" "
               "version=\"1.4.1\"><asset/>" +
               libraries + animation +
               "<library_visual_scenes><visual_scene id=\"scene\">" + nodes +
               "</visual_scene></library_visual_scenes><scene><instance_visual_scene url=\"#scene\"/></scene>"
               "</COLLADA>";
    };
    Library& library = Library::Instance();
    const auto sizes = [&] {
        return std::vector<std::size_t>{library.GetRenderShapes().size(), library.GetShapes().size(),
                                        library.GetMaterials().size(), library.GetTextures().size(),
                                        library.GetControllers().size()};
    };
    const std::vector<std::size_t> before = sizes();
    {
        ColladaAnimationRun run(document(""));
        EXPECT_EQ(run.root, nullptr);
        EXPECT_EQ(sizes(), before);
        EXPECT_EQ(library.GetMotionController().GetAnimationCount(), 0u);
    }

    // The same libraries with a node register something of each kind
    // (textures only where pictures reach GL), which the later failure
    // must leave alone.
    ColladaAnimationRun loaded(document("<node id=\"n\"><translate sid=\"t\">0 0 0</translate>"
                                        "<instance_controller url=\"#sk\"/></node>"));
    ASSERT_NE(loaded.root, nullptr);
    const std::vector<std::size_t> afterLoad = sizes();
    for (std::size_t i : {0, 1, 2, 4})
        EXPECT_GT(afterLoad[i], before[i]) << i;
    {
        ColladaAnimationRun run(document(""));
        EXPECT_EQ(run.root, nullptr);
        EXPECT_EQ(sizes(), afterLoad);
    }
    loaded.root->DeleteAllChildren();
    loaded.root.reset();
    // Only what the successful load registered, users before what they use.
    const auto release = [](auto& list, std::size_t mark) {
        while (list.size() > mark) {
            delete list.back();
            list.pop_back();
        }
    };
    release(library.GetRenderShapes(), before[0]);
    release(library.GetControllers(), before[4]);
    release(library.GetShapes(), before[1]);
    release(library.GetMaterials(), before[2]);
    EXPECT_EQ(sizes(), before);
}

// Every truncation and bit flips of an animated document: no crash, no hang,
// and every track the load keeps drives a node of the loaded tree.
TEST(ColladaAnimationDamage, TruncationsAndBitFlips)
{
    const QByteArray document = ColladaAnimationDocument(ColladaAnimationLibrary(
        ColladaAnimationChannel("a", "Bone1/location.X", "0 1", "1 2", 1, "STEP LINEAR") +
        ColladaAnimationChannel("b", "Bone1/transform(3)(0)", "0 1", "1 2", 1) +
        ColladaAnimationChannel("c", "Bone1/transform", "0 1", kColladaAnimationMatrix, 16)));
    const auto check = [](const QByteArray& text) {
        ColladaAnimationRun run(text);
        if (run.root == nullptr)
            return;
        std::vector<Transformer*> nodes;
        run.root->CollectSubtree(nodes);
        for (const TransformerAnimation* track : run.DrivingTracks()) {
            EXPECT_NE(std::find(nodes.begin(), nodes.end(), track->GetTarget()), nodes.end());
            EXPECT_LE(track->GetColumn(), 3);
            EXPECT_LE(track->GetRow(), 3);
        }
    };
    for (qsizetype length = 0; length <= document.size(); length += 17)
        check(document.left(length));
    std::mt19937 random(2610);
    for (int round = 0; round < 100; ++round)
        check(Tandrel::Test::FlipRandomBits(document, 2, random));
}

}  // namespace
}  // namespace Tandrel
