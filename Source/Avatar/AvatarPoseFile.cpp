// The pose file (.pos): the skeleton's bind and current local matrices.
#include "Avatar/Avatar.h"

#include "Common/FileHeader.h"
#include "Common/MessageFileScope.h"
#include "Common/MessageBox.h"
#include "Common/RecordIO.h"
#include "Common/StringUtility.h"
#include "Ingredient/Animation/ArticulatedBodyAnimation.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/Animation/TransformerAnimation.h"
#include "PatternEditor/Editor/PatternEditor.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <unordered_map>

namespace Tandrel {

namespace {

constexpr int kPoseFileVersion = 16;
constexpr float kPoseTransitionSeconds = 1.4999999f;
// Bones whose lengths differ by no more than this (mm) are the same bone.
constexpr float kBoneLengthTolerance = 0.1f;
// The longest joint name of a text pose (bytes).
constexpr int kMaxPoseNameBytes = 1023;
// Shortest entries: two ids, an empty name and sixteen floats; a text
// entry holds a name and sixteen numbers of a digit and a blank each.
constexpr uint64_t kMinPoseEntryBytes = 4 + 4 + 4 + 64;
constexpr uint64_t kMinPoseTextEntryBytes = 2 + 16 * 2;

void ShowPoseMessage(const char* text)
{
    ShowInformationMessage(QCoreApplication::translate("Avatar", text));
}

struct PoseFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// The body of a pose file: behind the common header, or a whole old file,
// text below the current version.
struct PoseBody {
    FILE* file = nullptr;
    std::unique_ptr<FILE, PoseFileCloser> ownFile;
    bool text = false;
};

// False when the file opens neither with its header nor as an old file.
bool OpenPoseBody(const QString& path, FileHeader& header, PoseBody& body)
{
    if (header.IsValid() && header.GetBodyFile(&body.file) && body.file != nullptr)
        return true;
    body.file = nullptr;
    int major = 0;
    int minor = 0;
    {
        const std::unique_ptr<FILE, PoseFileCloser> probe(OpenFileByMode(path, "r"));
        if (!probe)
            return false;
        const ScopedCNumericLocale numericLocale;
        if (std::fscanf(probe.get(), "Version: %d.%d", &major, &minor) != 2)
            major = minor = 0;
    }
    body.text = static_cast<int64_t>(major) * 10 + minor < kPoseFileVersion;
    body.ownFile.reset(OpenFileByMode(path, body.text ? "r" : "rb"));
    body.file = body.ownFile.get();
    return body.file != nullptr;
}

struct PoseEntry {
    int32_t parentId = 0;
    int32_t id = 0;
    QString name;
    mat4 local;
};

// A skeleton tree read from a pose file; its nodes belong to the tree.
struct PoseTree {
    PoseTree() = default;
    PoseTree(const PoseTree&) = delete;
    PoseTree& operator=(const PoseTree&) = delete;
    ~PoseTree() { Avatar::DeleteSubtree(root); }

    Transformer3D* root = nullptr;
    // The node of every entry, null for a dropped one.
    std::vector<Transformer3D*> nodes;
    // The first node made for each id: a file of many joints is looked up
    // without walking the tree for every entry.
    std::unordered_map<uint32_t, Transformer3D*> byId;

    Transformer3D* Find(int32_t id) const
    {
        const auto found = byId.find(static_cast<uint32_t>(id));
        return found != byId.end() ? found->second : nullptr;
    }
};

// What the reader takes from a file.
struct PoseData {
    int version = 0;
    std::vector<PoseEntry> base;
    std::vector<PoseEntry> current;
    std::vector<int32_t> rootIds;
    std::vector<int32_t> pelvisIds;
    // Old text poses: the avatar joint and its matrix, in file order.
    std::vector<std::pair<Transformer3D*, mat4>> oldEntries;
};

// Row-major in the file. A matrix that holds no number, or one out of
// reach, is a damaged entry: it would throw the body, and the cloth on it,
// to nowhere.
bool ReadPoseMatrix(FILE* file, mat4& matrix, bool text)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (text ? std::fscanf(file, "%f", &matrix(row, column)) != 1 : !ReadF32(file, matrix(row, column)))
                return false;
        }
    }
    return TransformerAnimation::IsUsableFileMatrix(matrix);
}

bool WritePoseMatrix(FILE* file, const mat4& matrix)
{
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            if (!WriteF32(file, matrix(row, column)))
                return false;
        }
    }
    return true;
}

bool ScanPoseMarker(FILE* file)
{
    int matched = -1;
    std::fscanf(file, " |^^|%n", &matched);
    return matched >= 0;
}

bool ScanPoseLabel(FILE* file, const char* label)
{
    int matched = -1;
    const std::string format = std::string(" ") + label + " |^^|%n";
    std::fscanf(file, format.c_str(), &matched);
    return matched >= 0;
}

// "%d %d name|^^|" and sixteen numbers ending "|^^|". A name longer than the
// reader takes refuses the entry.
bool ScanPoseTextEntry(FILE* file, PoseEntry& entry)
{
    char name[kMaxPoseNameBytes + 1] = {};
    const std::string format = " %d %d %" + std::to_string(kMaxPoseNameBytes) + "[^|^]";
    if (std::fscanf(file, format.c_str(), &entry.parentId, &entry.id, name) != 3)
        return false;
    if (!ScanPoseMarker(file))
        return false;
    entry.name = FromLocal8Bit(QByteArray(name));
    return ReadPoseMatrix(file, entry.local, true) && ScanPoseMarker(file);
}

bool ReadPoseBinaryEntry(FILE* file, PoseEntry& entry)
{
    return ReadI32(file, entry.parentId) && ReadI32(file, entry.id) && ReadString(file, entry.name) &&
        ReadPoseMatrix(file, entry.local, false);
}

bool ReadPoseEntries(FILE* file, bool text, int version, int32_t count, std::vector<PoseEntry>& out)
{
    for (int32_t i = 0; i < count; ++i) {
        PoseEntry entry;
        if (!(text ? ScanPoseTextEntry(file, entry) : ReadPoseBinaryEntry(file, entry)))
            return false;
        if (version == 14 && entry.name == QStringLiteral("persp"))
            continue;
        out.push_back(std::move(entry));
    }
    return true;
}

bool ReadPoseIds(FILE* file, bool text, int32_t count, std::vector<int32_t>& out)
{
    for (int32_t i = 0; i < count; ++i) {
        int32_t id = 0;
        if (text ? std::fscanf(file, "%d", &id) != 1 || !ScanPoseMarker(file) : !ReadI32(file, id))
            return false;
        out.push_back(id);
    }
    return true;
}

// Versions up to 12: names and matrices of the avatar's joints.
bool ReadOldPoseEntries(FILE* file, int version, int32_t count, const Avatar::JointMap& joints, PoseData& data)
{
    for (int32_t i = 0; i < count; ++i) {
        char name[kMaxPoseNameBytes + 1] = {};
        const std::string format = " %" + std::to_string(kMaxPoseNameBytes) + "s";
        mat4 matrix;
        if (std::fscanf(file, format.c_str(), name) != 1 || !ReadPoseMatrix(file, matrix, true))
            return false;
        std::fscanf(file, " ");
        QString key = FromLocal8Bit(QByteArray(name));
        if (version <= 11) {
            if (key.contains(QStringLiteral("Finger")))
                continue;
            key += QStringLiteral("-node");
        }
        if (version <= 10) {
            // Metres then, millimetres now.
            for (const int element : {12, 13, 14})
                matrix[element] *= 1000.0f;
        }
        const auto found = joints.find(key);
        if (found == joints.end())
            continue;
        if (found->second != nullptr)
            data.oldEntries.emplace_back(found->second, matrix);
    }
    return true;
}

// The version at the start of the body (major x 10 + minor in text).
bool ReadPoseVersion(FILE* file, bool text, int& version)
{
    if (!text) {
        int32_t value = 0;
        if (!ReadI32(file, value))
            return false;
        version = value;
        return true;
    }
    int major = 0;
    int minor = 0;
    if (std::fscanf(file, "Version: %d.%d", &major, &minor) != 2 || major < 0 || minor < 0 || major > 1000 ||
        minor > 1000)
        return false;
    version = major * 10 + minor;
    return true;
}

// Everything behind the version. False when the file is cut short or
// corrupt; nothing is told. The caller holds the C numeric locale.
bool ReadPoseContent(FILE* file, const Avatar::JointMap& joints, PoseData& data)
{
    const bool binary = data.version >= 16;
    const bool entryText = !binary;
    int32_t count = 0;
    bool ok = true;
    if (binary)
        ok = ReadI32(file, count);
    else if (data.version >= 14)
        ok = ScanPoseMarker(file) && std::fscanf(file, " JointCount: %d", &count) == 1 && ScanPoseMarker(file);
    else
        ok = std::fscanf(file, " JointCount: %d", &count) == 1;
    const uint64_t entryBytes = binary ? kMinPoseEntryBytes : kMinPoseTextEntryBytes;
    ok = ok && count >= 0 && IsPlausibleCount(file, static_cast<uint64_t>(count), entryBytes);
    if (ok && data.version <= 12) {
        ok = ReadOldPoseEntries(file, data.version, count, joints, data);
    } else if (ok) {
        int32_t pelvisCount = 0;
        if (binary)
            ok = ReadI32(file, pelvisCount);
        else
            ok = std::fscanf(file, " PelvisCount: %d", &pelvisCount) == 1 && ScanPoseMarker(file);
        // Every pelvis is one of the pose's joints.
        ok = ok && pelvisCount >= 0 && pelvisCount <= count &&
            IsPlausibleCount(file, static_cast<uint64_t>(pelvisCount), 2);
        ok = ok && (binary || ScanPoseLabel(file, "BasePose:")) &&
            ReadPoseEntries(file, entryText, data.version, count, data.base) &&
            (binary || ScanPoseLabel(file, "CurrentPose:")) &&
            ReadPoseEntries(file, entryText, data.version, count, data.current) &&
            (binary || ScanPoseLabel(file, "RootId:")) && ReadPoseIds(file, entryText, pelvisCount, data.rootIds) &&
            (binary || ScanPoseLabel(file, "PelvisId:")) &&
            ReadPoseIds(file, entryText, pelvisCount, data.pelvisIds);
    }
    return ok;
}

// Reads the body. On false the user has been told why and nothing was changed.
bool ReadPoseData(FILE* file, bool text, const Avatar::JointMap& joints, PoseData& data)
{
    const ScopedCNumericLocale numericLocale;
    if (!ReadPoseVersion(file, text, data.version)) {
        ShowPoseMessage("Failed to load - Corrupted File.");
        return false;
    }
    if (data.version > kPoseFileVersion) {
        ShowPoseMessage("Failed to load because this file was created by higher version.");
        return false;
    }
    if (data.version == 13) {
        ShowPoseMessage("Failed to load the Pose file because this file is an invalid version.");
        return false;
    }
    if (!ReadPoseContent(file, joints, data)) {
        ShowPoseMessage("Failed to load - Corrupted File.");
        return false;
    }
    return true;
}


// Nodes of the entries' ids under the first entry's node, each under the
// first node made for its parent id; world matrices from the identity at the root.
void BuildPoseTree(const std::vector<PoseEntry>& entries, const std::vector<mat4>* locals, PoseTree& tree)
{
    tree.nodes.assign(entries.size(), nullptr);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const PoseEntry& entry = entries[i];
        Transformer3D* parent = nullptr;
        if (i > 0) {
            parent = tree.Find(entry.parentId);
            if (parent == nullptr)
                continue;
        }
        auto* node = new Transformer3D(entry.name);
        node->SetSourceId(static_cast<uint32_t>(entry.id));
        node->SetLocalMatrix(locals != nullptr ? (*locals)[i] : entry.local);
        tree.nodes[i] = node;
        tree.byId.emplace(static_cast<uint32_t>(entry.id), node);
        if (parent == nullptr) {
            tree.root = node;
            node->ResetWorldMatrix();
        } else {
            parent->AddChild(node);
        }
    }
}

Transformer3D* LastChildOf(Transformer3D* node)
{
    if (node == nullptr || node->GetChildCount() == 0)
        return nullptr;
    return dynamic_cast<Transformer3D*>(node->GetChild(node->GetChildCount() - 1));
}

Transformer3D* PickNode(Transformer3D* node, bool lastChild)
{
    return lastChild ? LastChildOf(node) : node;
}

// The bone length of the node at a position of its tree.
float BoneLength(Transformer3D* node, const Transformer3D* treeRoot)
{
    node->UpdateWorldMatrixFromParents();
    const vec3 position = node->GetWorldMatrix().GetTranslation();
    auto* parent = dynamic_cast<Transformer3D*>(node->GetParent());
    if (node == treeRoot || parent == nullptr)
        return position.Length();
    if (parent == treeRoot)
        return position.Length();
    return (position - parent->GetWorldMatrix().GetTranslation()).Length();
}

// The joints of a tree in pre-order: names and the index of each parent
// in the list (-1 for the tree's top).
struct JointOutline {
    std::vector<QString> names;
    std::vector<int> parents;
    bool operator==(const JointOutline&) const = default;
};

JointOutline OutlineOf(Transformer3D* top)
{
    JointOutline outline;
    if (top == nullptr)
        return outline;
    std::vector<Transformer3D*> nodes;
    top->CollectActiveNodes(nodes);
    std::unordered_map<const Transformer*, int> indexes;
    for (Transformer3D* node : nodes) {
        const auto parent = node != top ? indexes.find(node->GetParent()) : indexes.end();
        outline.parents.push_back(parent != indexes.end() ? parent->second : -1);
        outline.names.push_back(node->GetName());
        indexes.emplace(node, static_cast<int>(outline.names.size()) - 1);
    }
    return outline;
}

}  // namespace

bool Avatar::SavePoseFile(const QString& path)
{
    if (m_root == nullptr)
        return false;
    FileHeader header(path, kHeaderAccessStdio, kFileTypePOS, QStringLiteral("w"));
    FILE* file = nullptr;
    // An unfinished write is dropped by the header: the file at the path stays.
    if (!header.GetBodyFile(&file) || file == nullptr || !WritePoseBody(file) || !header.FinishBodyFile(file)) {
        ShowPoseMessage("Failed to save the Pose file.");
        return false;
    }
    Library::Instance().GetRecentFileInfo(Library::kRecentPose).SetFile(path);
    return true;
}

bool Avatar::WritePoseBody(FILE* file) const
{
    if (m_root == nullptr || m_bindSkeleton == nullptr)
        return false;
    std::vector<Transformer3D*> live;
    std::vector<Transformer3D*> bind;
    m_root->CollectActiveNodes(live);
    m_bindSkeleton->CollectActiveNodes(bind);
    // The base entries take their ids from the live node at the same place.
    if (live.size() != bind.size())
        return false;
    const auto parentId = [](const Transformer3D* node) {
        return node->GetParent() != nullptr ? static_cast<int32_t>(node->GetParent()->GetId()) : 0;
    };
    const auto pelvisCount = static_cast<int32_t>(m_rootJointIds.size());
    bool ok = WriteI32(file, kPoseFileVersion) && WriteI32(file, static_cast<int32_t>(live.size())) &&
        WriteI32(file, pelvisCount);
    for (std::size_t i = 0; ok && i < bind.size(); ++i) {
        ok = WriteI32(file, parentId(live[i])) && WriteI32(file, static_cast<int32_t>(live[i]->GetId())) &&
            WriteString(file, bind[i]->GetName()) && WritePoseMatrix(file, bind[i]->GetLocalMatrix());
    }
    for (std::size_t i = 0; ok && i < live.size(); ++i) {
        ok = WriteI32(file, parentId(live[i])) && WriteI32(file, static_cast<int32_t>(live[i]->GetId())) &&
            WriteString(file, live[i]->GetName()) && WritePoseMatrix(file, live[i]->GetLocalMatrix());
    }
    // The file gives the root ids no count of their own: one per pelvis,
    // the avatar root standing in for any the loader did not record.
    for (int32_t k = 0; ok && k < pelvisCount; ++k) {
        const auto index = static_cast<std::size_t>(k);
        ok = WriteI32(file, static_cast<int32_t>(index < m_rootIds.size() ? m_rootIds[index] : m_root->GetId()));
    }
    for (int32_t k = 0; ok && k < pelvisCount; ++k)
        ok = WriteI32(file, static_cast<int32_t>(m_rootJointIds[static_cast<std::size_t>(k)]));
    return ok;
}

std::unique_ptr<ArticulatedBodyAnimation> Avatar::ApplyPoseFile(FILE* file, bool transition, bool silent,
                                                                int loadType, bool text, bool& ok,
                                                                bool lastChildren)
{
    if (file == nullptr || m_root == nullptr) {
        ok = false;
        return nullptr;
    }
    ResetSkinMotion();
    JointMap joints;
    CollectJointMap(joints);
    PoseData data;
    if (!ReadPoseData(file, text, joints, data)) {
        ok = false;
        return nullptr;
    }
    std::vector<Transformer3D*> nodes;
    std::vector<mat4> matrices;
    if (data.version <= 12) {
        for (const auto& [joint, matrix] : data.oldEntries) {
            if (transition) {
                nodes.push_back(joint);
                matrices.push_back(matrix);
            } else {
                joint->SetLocalMatrix(matrix);
            }
        }
    } else {
        PoseTree base;
        PoseTree current;
        BuildPoseTree(data.base, nullptr, base);
        BuildPoseTree(data.current, nullptr, current);
        PoseTree delta;
        if (loadType == 1 && !silent && current.root != nullptr) {
            std::vector<mat4> locals;
            const std::set<int32_t> pelvisIds(data.pelvisIds.begin(), data.pelvisIds.end());
            for (std::size_t i = 0; i < data.current.size(); ++i) {
                const PoseEntry& entry = data.current[i];
                const bool pelvis = pelvisIds.count(entry.id) > 0;
                Transformer3D* baseNode = i < base.nodes.size() ? base.nodes[i] : nullptr;
                Transformer3D* currentNode = current.nodes[i];
                // An entry without a base counterpart keeps its current matrix.
                mat4 d = entry.local;
                if (pelvis && currentNode != nullptr && baseNode != nullptr)
                    d = currentNode->GetWorldMatrix() * baseNode->GetWorldMatrix().Inverse();
                else if (i < data.base.size())
                    d = entry.local * data.base[i].local.Inverse();
                locals.push_back(d);
            }
            BuildPoseTree(data.current, &locals, delta);
            if (delta.root != nullptr && m_bindSkeleton != nullptr) {
                std::vector<Transformer3D*> rootNodes;
                std::vector<Transformer3D*> pelvisNodes;
                for (std::size_t k = 0; k < data.rootIds.size(); ++k) {
                    rootNodes.push_back(delta.Find(data.rootIds[k]));
                    pelvisNodes.push_back(delta.Find(data.pelvisIds[k]));
                }
                m_bindSkeleton->UpdateWorldFrom(mat4::Identity());
                TransferPose(PickNode(m_bindSkeleton, lastChildren), PickNode(m_root, lastChildren),
                             PickNode(delta.root, lastChildren), pelvisNodes, rootNodes);
            }
        }
        Transformer3D* tree = loadType == 0 ? current.root : (loadType == 1 ? delta.root : nullptr);
        if (tree == nullptr) {
            ok = false;
            return nullptr;
        }
        // Children pair up by position: a tree of another shape would put
        // one joint's matrix on another joint. It is looked at whole before
        // the avatar takes any of it.
        bool mismatch = false;
        CopyPose(PickNode(m_root, lastChildren), PickNode(tree, lastChildren), nodes, matrices, true, mismatch);
        if (mismatch) {
            ShowPoseMessage("Failed to load the Pose file because it was made for another skeleton.");
            ok = false;
            return nullptr;
        }
        if (!transition) {
            for (std::size_t i = 0; i < nodes.size(); ++i)
                nodes[i]->SetLocalMatrix(matrices[i]);
        }
    }
    if (transition) {
        return std::make_unique<ArticulatedBodyAnimation>(QStringLiteral("Transition"), nodes, matrices,
                                                          kPoseTransitionSeconds);
    }
    m_root->UpdateWorldMatrix();
    RefreshSkins();
    Library::Instance().RebindPansToAvatarJoints();
    // The pattern window draws the avatar's outline from a list made for
    // the pose it had.
    if (PatternEditor* editor = Library::Instance().FindPatternEditor())
        editor->UpdateAvatarSilhouette();
    return nullptr;
}

std::unique_ptr<ArticulatedBodyAnimation> Avatar::LoadPoseFile(const QString& path, bool transition, bool silent,
                                                               int loadType, bool lastChildren, bool* read)
{
    if (read != nullptr)
        *read = false;
    if (m_root == nullptr || path == QStringLiteral("NULL"))
        return nullptr;
    // The refusals name the file: a pose read as a project's names only the project.
    const MessageFileScope naming(path);
    FileHeader header(path, kHeaderAccessStdio, kFileTypePOS, QStringLiteral("r"));
    PoseBody body;
    if (!OpenPoseBody(path, header, body))
        return nullptr;
    FILE* file = body.file;
    const bool text = body.text;
    bool ok = true;
    std::unique_ptr<ArticulatedBodyAnimation> result =
        ApplyPoseFile(file, transition, silent, loadType, text, ok, lastChildren);
    if (ok)
        Library::Instance().GetRecentFileInfo(Library::kRecentPose).SetFile(path);
    if (read != nullptr)
        *read = ok;
    return result;
}

bool Avatar::IsRotationOnlyPose(const QString& path, bool lastChildren)
{
    if (m_root == nullptr)
        return false;
    const MessageFileScope naming(path);
    FileHeader header(path, kHeaderAccessStdio, kFileTypePOS, QStringLiteral("r"));
    PoseBody body;
    if (!OpenPoseBody(path, header, body))
        return false;
    FILE* file = body.file;
    const bool text = body.text;
    JointMap joints;
    CollectJointMap(joints);
    PoseData data;
    if (!ReadPoseData(file, text, joints, data))
        return false;
    if (data.version <= 12) {
        // An old pose is rotations only; it is applied on the way.
        for (const auto& [joint, matrix] : data.oldEntries)
            joint->SetLocalMatrix(matrix);
        m_root->UpdateWorldMatrix();
        return true;
    }
    PoseTree base;
    PoseTree current;
    BuildPoseTree(data.base, nullptr, base);
    BuildPoseTree(data.current, nullptr, current);
    if (base.root == nullptr || current.root == nullptr || m_bindSkeleton == nullptr)
        return false;
    bool sameShape = true;
    MatchTreeStructure(PickNode(m_bindSkeleton, lastChildren), PickNode(current.root, lastChildren), sameShape);
    return sameShape && HasSameBoneLengths(base.root, current.root, data.rootIds, data.pelvisIds);
}

bool Avatar::IsPoseFileCompatible(const QString& path, bool lastChildren) const
{
    if (m_root == nullptr || path == QStringLiteral("NULL"))
        return false;
    FileHeader header(path, kHeaderAccessStdio, kFileTypePOS, QStringLiteral("r"));
    PoseBody body;
    if (!OpenPoseBody(path, header, body))
        return false;
    const ScopedCNumericLocale numericLocale;
    PoseData data;
    if (!ReadPoseVersion(body.file, body.text, data.version) || data.version > kPoseFileVersion)
        return false;
    // Older poses name the joints they set and carry no skeleton to compare.
    if (data.version < 14)
        return true;
    if (!ReadPoseContent(body.file, JointMap(), data))
        return false;
    PoseTree current;
    BuildPoseTree(data.current, nullptr, current);
    // Entries whose parent is not in the file are dropped from the tree; the
    // file then describes a different skeleton.
    if (current.root == nullptr || std::count(current.nodes.begin(), current.nodes.end(), nullptr) > 0)
        return false;
    const JointOutline pose = OutlineOf(PickNode(current.root, lastChildren));
    return !pose.names.empty() && pose == OutlineOf(PickNode(m_root, lastChildren));
}

bool Avatar::HasSameBoneLengths(Transformer3D* a, Transformer3D* b, const std::vector<int32_t>& rootIds,
                                const std::vector<int32_t>& pelvisIds)
{
    if (a == nullptr || b == nullptr || rootIds.size() != pelvisIds.size())
        return false;
    std::vector<Transformer3D*> nodesA;
    std::vector<Transformer3D*> nodesB;
    a->CollectActiveNodes(nodesA);
    b->CollectActiveNodes(nodesB);
    if (nodesA.size() != nodesB.size())
        return false;
    for (std::size_t i = 0; i < nodesA.size(); ++i) {
        const int64_t id = nodesA[i]->GetSourceId();
        bool skipped = false;
        for (std::size_t k = 0; k < rootIds.size() && !skipped; ++k) {
            const int64_t low = std::min(rootIds[k], pelvisIds[k]);
            const int64_t high = std::max(rootIds[k], pelvisIds[k]);
            skipped = low <= id && id <= high;
        }
        if (skipped)
            continue;
        if (std::fabs(BoneLength(nodesA[i], a) - BoneLength(nodesB[i], b)) > kBoneLengthTolerance)
            return false;
    }
    return true;
}

}  // namespace Tandrel
