// The animation pass of the COLLADA loader: every <channel> that targets a
// transform element of a node becomes a track of one articulated animation.
#include "Avatar/Collada/ColladaLoader.h"

#include "Avatar/Collada/DomSourceReader.h"
#include "Common/PathUtility.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <cstdio>
#include <dae.h>
#include <dae/daeSIDResolver.h>
#include <dom/domCOLLADA.h>
#include <set>

namespace Tandrel {

namespace dom = ColladaDOM141;

namespace {

// Whether the hierarchy pass took the element into its node's
// transform-element list: a transform element with the right number of values.
bool IsListedTransform(daeElement& element)
{
    if (const auto* translate = daeSafeCast<dom::domTranslate>(&element))
        return translate->getValue().getCount() == 3;
    if (const auto* rotate = daeSafeCast<dom::domRotate>(&element))
        return rotate->getValue().getCount() == 4;
    if (const auto* scale = daeSafeCast<dom::domScale>(&element))
        return scale->getValue().getCount() == 3;
    if (const auto* matrix = daeSafeCast<dom::domMatrix>(&element))
        return matrix->getValue().getCount() == 16;
    return false;
}

// The track kind of a transform element; -1 for any other element.
int32_t TrackKind(daeElement& element)
{
    if (daeSafeCast<dom::domRotate>(&element) != nullptr)
        return TransformerAnimation::kRotate;
    if (daeSafeCast<dom::domTranslate>(&element) != nullptr)
        return TransformerAnimation::kTranslate;
    if (daeSafeCast<dom::domScale>(&element) != nullptr)
        return TransformerAnimation::kScale;
    if (daeSafeCast<dom::domMatrix>(&element) != nullptr)
        return TransformerAnimation::kMatrix;
    return -1;
}

// A channel target split into its SID path and its member selection: the
// selection starts at the first "." of the last path step, else at its first
// "(" (ids before the last "/" may hold dots). The selection is read here,
// not by the DOM, whose resolver reads past the element's values for an
// entry like (4)(0).
struct ChannelTarget {
    QByteArray path;
    QByteArray member;
};

ChannelTarget SplitChannelTarget(const QByteArray& target)
{
    const qsizetype step = target.lastIndexOf('/') + 1;
    qsizetype at = target.indexOf('.', step);
    if (at < 0)
        at = target.indexOf('(', step);
    if (at < 0)
        return {target, QByteArray()};
    // A "(" opens the first entry: the member holds what follows it.
    return {target.left(at), target.mid(at + 1)};
}

}  // namespace

void ColladaLoader::CreateAnimations(const QString& path)
{
    m_animation.reset();
    const dom::domCOLLADA* collada = m_document.GetRoot();
    const auto& libraries = collada->getLibrary_animations_array();
    if (libraries.getCount() == 0 || libraries[0]->getAnimation_array().getCount() == 0)
        return;
    CollectNodeCopies(m_topNodes);
    QString name;
    GetFileName(path, name);
    auto animation = std::make_unique<ArticulatedBodyAnimation>(name);
    for (std::size_t i = 0; i < libraries.getCount(); ++i) {
        const auto& animations = libraries[i]->getAnimation_array();
        for (std::size_t j = 0; j < animations.getCount(); ++j)
            CreateAnimation(*animations[j], *animation);
    }
    m_nodeCopies.clear();
    // Without a single usable channel there is nothing to play; an empty
    // animation would only tell the scene that the avatar moves.
    if (animation->GetTrackCount() != 0)
        m_animation = std::move(animation);
}

void ColladaLoader::CollectNodeCopies(const std::vector<BuiltNode>& nodes)
{
    for (const BuiltNode& built : nodes) {
        m_nodeCopies.emplace(built.element, built.node);
        CollectNodeCopies(built.children);
    }
}

void ColladaLoader::CreateAnimation(const dom::domAnimation& element, ArticulatedBodyAnimation& animation)
{
    std::vector<std::unique_ptr<TransformerAnimation>> tracks;
    const auto& channels = element.getChannel_array();
    for (std::size_t i = 0; i < channels.getCount(); ++i)
        CreateTransformerAnimation(element, *channels[i], tracks);
    if (!tracks.empty())
        animation.AddTracks(std::move(tracks));
}

void ColladaLoader::CreateTransformerAnimation(const dom::domAnimation&, const dom::domChannel& channel,
                                               std::vector<std::unique_ptr<TransformerAnimation>>& tracks)
{
    if (channel.getTarget() == nullptr)
        return;
    const ChannelTarget target = SplitChannelTarget(QByteArray(channel.getTarget()));
    if (target.path.isEmpty())
        return;
    daeElement* found = daeSIDResolver(m_document.GetRoot(), target.path.constData()).getElement();
    if (found == nullptr)
        return;
    const auto* node = daeSafeCast<dom::domNode>(found->getParentElement());
    const auto transformer = m_transformers.find(node);
    if (node == nullptr || transformer == m_transformers.end())
        return;

    const int32_t kind = TrackKind(*found);
    if (kind < 0)
        return;
    auto track = std::make_unique<TransformerAnimation>();
    track->SetKind(kind);
    // An element the hierarchy pass skipped has no place in the node's list,
    // and its values cannot be read.
    if (!IsListedTransform(*found)) {
        MarkInvalid();
        return;
    }
    // The element's place in the node's transform-element list.
    int32_t stackIndex = 0;
    const daeElementRefArray& contents = node->getContents();
    for (std::size_t i = 0; i < contents.getCount() && contents[i] != found; ++i) {
        if (IsListedTransform(*contents[i]))
            ++stackIndex;
    }
    track->SetStackIndex(stackIndex);

    const float lengthFactor = m_unitScale * 1000.0f;
    const QByteArray& member = target.member;
    const auto valuesOf = [&](const auto& values) {
        return vec3(float(values[0]), float(values[1]), float(values[2]));
    };
    int column = 0;
    int row = 0;
    char tail = 0;
    if (member.isEmpty()) {
        track->SetComponent(TransformerAnimation::kAllComponents);
    } else if (member == "ANGLE") {
        const auto* rotate = daeSafeCast<dom::domRotate>(found);
        if (rotate == nullptr)
            return;
        track->SetComponent(TransformerAnimation::kAngle);
        track->SetVector(valuesOf(rotate->getValue()));
    } else if (member == "X" || member == "Y" || member == "Z") {
        track->SetComponent(TransformerAnimation::kX + (member[0] - 'X'));
        if (const auto* translate = daeSafeCast<dom::domTranslate>(found))
            track->SetVector(valuesOf(translate->getValue()) * lengthFactor);
        else if (const auto* scale = daeSafeCast<dom::domScale>(found))
            track->SetVector(valuesOf(scale->getValue()));
    } else if (std::sscanf(member.constData(), "%d)(%d)%c", &column, &row, &tail) == 2) {
        const auto* matrix = daeSafeCast<dom::domMatrix>(found);
        if (matrix == nullptr || unsigned(column) > 3 || unsigned(row) > 3)
            return;
        track->SetComponent(TransformerAnimation::kMatrixEntry);
        track->SetEntry(row, column);
        const auto& values = matrix->getValue();
        mat4 base;
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c)
                base[c * 4 + r] = float(values[static_cast<std::size_t>(r * 4 + c)]);
        }
        base.SetTranslation(base.GetTranslation() * lengthFactor);
        track->SetBaseMatrix(base);
    } else {
        // A selection the tracks cannot express (a single array index, a
        // name of another profile) would key the wrong values.
        return;
    }

    const auto* sampler = daeSafeCast<dom::domSampler>(channel.getSource().getElement());
    if (sampler == nullptr || sampler->getInput_array().getCount() == 0)
        return;
    const auto& inputs = sampler->getInput_array();
    for (std::size_t i = 0; i < inputs.getCount(); ++i) {
        const DomSourceReader reader(daeSafeCast<dom::domSource>(inputs[i]->getSource().getElement()));
        // An array shorter than its accessor claims is broken, not short.
        if (reader.m_kind != DomSourceReader::kNothing &&
            reader.GetReadCount() < static_cast<std::size_t>(std::max(reader.m_count, 0))) {
            MarkInvalid();
            return;
        }
        if (i == 0)
            track->AddIdentityKeys(reader.GetReadCount());
        if (!track->SetKeyPose(ToQString(inputs[i]->getSemantic()), reader, lengthFactor))
            return;
    }

    // Every copy of an instanced node moves alike; the copy built last is
    // the one the lookup found.
    const auto [first, last] = m_nodeCopies.equal_range(node);
    for (auto copy = first; copy != last; ++copy) {
        if (copy->second == transformer->second)
            continue;
        auto copied = std::make_unique<TransformerAnimation>(*track);
        copied->SetTarget(copy->second);
        tracks.push_back(std::move(copied));
    }
    track->SetTarget(transformer->second);
    tracks.push_back(std::move(track));
}

void ColladaLoader::AddHoldTracks()
{
    if (m_animation == nullptr || m_root == nullptr)
        return;
    std::set<const Transformer3D*> targeted;
    for (std::size_t i = 0; i < m_animation->GetTrackCount(); ++i)
        targeted.insert(m_animation->GetTrack(i).GetTarget());
    std::vector<Transformer*> nodes;
    m_root->CollectSubtree(nodes);
    const float start = m_animation->GetStartTime();
    const float end = m_animation->GetEndTime();
    for (Transformer* node : nodes) {
        const auto* node3D = dynamic_cast<const Transformer3D*>(node);
        if (node3D == nullptr || targeted.contains(node3D))
            continue;
        // Kept without a target: they only record the pose the animation
        // leaves the node in.
        const mat4 local = node3D->GetLocalMatrix();
        m_animation->AddTrack(std::make_unique<TransformerAnimation>(
            TransformerAnimation::kWholeMatrix, std::vector<KeyPose>{KeyPose(start, local), KeyPose(end, local)}));
    }
}

void ColladaLoader::HandOverAnimation()
{
    if (m_animation == nullptr)
        return;
    AnimationController& motion = Library::Instance().GetMotionController();
    const float start = m_animation->GetStartTime();
    motion.AddAnimationInstance(std::move(m_animation), -start, true);
    motion.SetCurrentTimeValue(motion.GetStartTime());
}

}  // namespace Tandrel
