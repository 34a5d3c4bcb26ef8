#include "Mannequin/MannequinBoards.h"

#include "Avatar/Arrangement.h"
#include "Avatar/JointWeight.h"
#include "Avatar/Pan.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace Tandrel::Mannequin {

namespace {

// Clearance between the skin a board wraps and the board (mm).
constexpr float kTorsoMargin = 20.0f;
constexpr float kLimbMargin = 15.0f;
// Patterns lie this far outside the board.
constexpr float kPointOffset = 10.0f;
// The torso board reaches this far below the point of the skirt.
constexpr double kBelowSkirtPoint = 60.0;
// Curved placement: a piece wraps round its board.
constexpr int32_t kWrapped = 1;
// Arc positions (fractions of the perimeter) of the front and the back.
constexpr float kFront = 0.0f;
constexpr float kBack = 0.5f;

struct LimbPlan {
    const char* board;
    const char* joint0;  // where the limb leaves the body
    const char* joint1;
    const char* points;  // the name its points start with; null for a board without points
    // The joints whose vertices the board wraps.
    QStringList skinJoints;
};

const LimbPlan kLimbs[] = {
    {"Left Upper Arm", "j_l_uparm", "j_l_lowarm", "Left Arm", {QStringLiteral("j_l_uparm")}},
    {"Right Upper Arm", "j_r_uparm", "j_r_lowarm", "Right Arm", {QStringLiteral("j_r_uparm")}},
    {"Left Lower Arm", "j_l_lowarm", "j_l_hand", nullptr,
     {QStringLiteral("j_l_lowarm"), QStringLiteral("j_l_lowarm_middle"), QStringLiteral("j_l_lowarmTw6")}},
    {"Right Lower Arm", "j_r_lowarm", "j_r_hand", nullptr,
     {QStringLiteral("j_r_lowarm"), QStringLiteral("j_r_lowarm_middle"), QStringLiteral("j_r_lowarmTw6")}},
    {"Left Upper Leg", "j_l_upleg", "j_l_knee", "Left Leg", {QStringLiteral("j_l_upleg")}},
    {"Right Upper Leg", "j_r_upleg", "j_r_knee", "Right Leg", {QStringLiteral("j_r_upleg")}},
    {"Left Lower Leg", "j_l_knee", "j_l_ankle", nullptr, {QStringLiteral("j_l_knee")}},
    {"Right Lower Leg", "j_r_knee", "j_r_ankle", nullptr, {QStringLiteral("j_r_knee")}},
};

// A frame whose y axis runs along up and whose z axis is the front (+Z)
// square to it, at the origin.
mat4 UprightFrame(const vec3& up, const vec3& origin)
{
    const vec3 y = up.Normalized();
    const vec3 front(0.0f, 0.0f, 1.0f);
    const vec3 z = (front - y * Dot(front, y)).Normalized();
    const vec3 x = Cross(y, z);
    mat4 frame;
    const vec3 columns[4] = {x, y, z, origin};
    for (int c = 0; c < 4; ++c) {
        frame.m[c * 4 + 0] = columns[c].x;
        frame.m[c * 4 + 1] = columns[c].y;
        frame.m[c * 4 + 2] = columns[c].z;
    }
    return frame;
}

// The skin's rest positions whose heaviest joint is one of the names.
std::vector<vec3> VerticesOf(const SkinController& skin, const std::function<bool(const QString&)>& joint)
{
    std::vector<vec3> out;
    const std::vector<vec3>& rest = skin.GetRestPositions();
    const std::vector<JointWeight>& weights = skin.GetJointWeights();
    for (std::size_t v = 0; v < rest.size() && v < weights.size(); ++v) {
        const JointWeight& weight = weights[v];
        const auto heaviest = std::max_element(weight.m_weights.begin(), weight.m_weights.end());
        if (heaviest == weight.m_weights.end())
            continue;
        const uint32_t index = weight.m_jointIndexes[static_cast<std::size_t>(heaviest - weight.m_weights.begin())];
        if (index < skin.GetJointNames().size() && joint(skin.GetJointNames()[index]))
            out.push_back(rest[v]);
    }
    return out;
}

// The document's lists hold the boards and points only while they are
// written; they are ours.
class ListedForWriting {
public:
    ~ListedForWriting()
    {
        Library& library = Library::Instance();
        for (const auto& pan : m_pans)
            std::erase(library.GetPans(), pan.get());
        for (const auto& point : m_points)
            std::erase(library.GetArrangements(), point.get());
    }

    // A board on the two joints whose own frame is the given one: its
    // transform from the joints' frame carries it there.
    bool AddPan(const Pan::NodeMap& nodes, const char* name, const char* joint0, const char* joint1,
                const mat4& frame, float height, float radiusX, float radiusY, std::string& error)
    {
        for (const char* joint : {joint0, joint1}) {
            if (nodes.find(joint) == nodes.end()) {
                error = std::string("the body has no joint ") + joint;
                return false;
            }
        }
        m_pans.push_back(std::make_unique<Pan>());
        Pan& pan = *m_pans.back();
        Library::Instance().GetPans().push_back(&pan);
        pan.SetName(QString::fromLatin1(name));
        pan.SetJointName(0, QString::fromLatin1(joint0));
        pan.SetJointName(1, QString::fromLatin1(joint1));
        pan.SetRadiusX(radiusX);
        pan.SetRadiusY(radiusY);
        pan.AttachToJoints(true, nodes);
        pan.SetOffsetMatrix(pan.GetAnchorFrame().InverseRigid() * frame);
        pan.SetHeight(height);
        pan.AttachToJoints(false, nodes);
        return true;
    }

    void AddPoint(const QString& name, const QString& pan, float positionX, float positionY)
    {
        auto point = std::make_unique<Arrangement>();
        point->SetName(name);
        point->SetPanName(pan);
        point->SetArrangementType(kWrapped);
        point->SetPositionX(positionX);
        point->SetPositionY(positionY);
        point->SetOffset(kPointOffset);
        Library::Instance().GetArrangements().push_back(point.get());
        m_points.push_back(std::move(point));
    }

private:
    std::vector<std::unique_ptr<Pan>> m_pans;
    std::vector<std::unique_ptr<Arrangement>> m_points;
};

bool IsArmJoint(const QString& name)
{
    return name.contains(QStringLiteral("arm")) || name.contains(QStringLiteral("hand")) ||
           name.startsWith(QStringLiteral("j_lh_")) || name.startsWith(QStringLiteral("j_rh_"));
}

}  // namespace

bool SaveMannequinBoards(MannequinAvatar& mannequin, const BodyLines& lines, const QString& boardsPath,
                         const QString& pointsPath, std::string& error)
{
    const SkinController* skin = mannequin.GetSkin();
    if (skin == nullptr) {
        error = "the body's skin is not loaded";
        return false;
    }
    if (mannequin.GetRoot() != nullptr)
        mannequin.GetRoot()->UpdateWorldMatrix();
    Pan::NodeMap nodes;
    mannequin.GetAvatar().CollectNodesByName(nodes);
    const auto jointAt = [&nodes](const char* name) {
        const auto found = nodes.find(name);
        const auto* joint = found != nodes.end() ? dynamic_cast<const Transformer3D*>(found->second) : nullptr;
        return joint != nullptr ? joint->GetWorldMatrix().GetTranslation() : vec3();
    };
    ListedForWriting lists;

    // The torso: upright, round the trunk and the legs' tops (not the arms)
    // from below the skirt's point to the underarm, its ellipse wide
    // enough for every such vertex.
    const double bottom = std::min(lines.HipPoint(), lines.crotch) - kBelowSkirtPoint;
    const double top = lines.underarm;
    std::vector<vec3> trunk = VerticesOf(*skin, [](const QString& name) { return !IsArmJoint(name); });
    std::erase_if(trunk, [&](const vec3& p) { return p.y < bottom || p.y > top; });
    if (trunk.empty()) {
        error = "the trunk has no vertices between its board's ends";
        return false;
    }
    float nearest = trunk.front().z;
    float farthest = trunk.front().z;
    float halfWidth = 0.0f;
    for (const vec3& p : trunk) {
        nearest = std::min(nearest, p.z);
        farthest = std::max(farthest, p.z);
        halfWidth = std::max(halfWidth, std::fabs(p.x));
    }
    const float middleZ = (nearest + farthest) * 0.5f;
    const float halfDepth = (farthest - nearest) * 0.5f;
    float reach = 0.0f;
    for (const vec3& p : trunk)
        reach = std::max(reach, std::hypot(p.x / halfWidth, (p.z - middleZ) / halfDepth));
    const float torsoCentre = static_cast<float>((bottom + top) * 0.5);
    const float torsoHeight = static_cast<float>(top - bottom);
    if (!lists.AddPan(nodes, "Torso", "j_c_pelvis", "j_c_neckA",
                      UprightFrame(vec3(0.0f, 1.0f, 0.0f), vec3(0.0f, torsoCentre, middleZ)), torsoHeight,
                      halfWidth * reach + kTorsoMargin, halfDepth * reach + kTorsoMargin, error))
        return false;
    const QString torso = QStringLiteral("Torso");
    const auto onTorso = [&](double height) { return static_cast<float>((height - torsoCentre) / torsoHeight); };
    const struct {
        const char* name;
        double height;
    } torsoPoints[] = {{"Hip", lines.HipPoint()}, {"Waist", lines.waist}, {"Chest", lines.ChestPoint()}};
    for (const auto& point : torsoPoints) {
        const QString name = QString::fromLatin1(point.name);
        lists.AddPoint(name + QStringLiteral(" Front"), torso, kFront, onTorso(point.height));
        lists.AddPoint(name + QStringLiteral(" Back"), torso, kBack, onTorso(point.height));
    }

    // The limbs: each along its two joints, pointing up the limb, round the
    // vertices its joints move most.
    for (const LimbPlan& limb : kLimbs) {
        const vec3 from = jointAt(limb.joint0);
        const vec3 to = jointAt(limb.joint1);
        const vec3 axis = (from - to).Normalized();
        const vec3 middle = (from + to) * 0.5f;
        const std::vector<vec3> vertices =
            VerticesOf(*skin, [&limb](const QString& name) { return limb.skinJoints.contains(name); });
        float radius = 0.0f;
        for (const vec3& p : vertices) {
            const vec3 d = p - middle;
            radius = std::max(radius, (d - axis * Dot(d, axis)).Length());
        }
        if (vertices.empty()) {
            error = std::string("no skin round ") + limb.board;
            return false;
        }
        if (!lists.AddPan(nodes, limb.board, limb.joint0, limb.joint1, UprightFrame(axis, middle),
                          Distance(from, to), radius + kLimbMargin, radius + kLimbMargin, error))
            return false;
        if (limb.points != nullptr) {
            const QString name = QString::fromLatin1(limb.points);
            lists.AddPoint(name + QStringLiteral(" Front"), QString::fromLatin1(limb.board), kFront, 0.0f);
            lists.AddPoint(name + QStringLiteral(" Back"), QString::fromLatin1(limb.board), kBack, 0.0f);
        }
    }

    Library& library = Library::Instance();
    if (!library.SavePanFile(boardsPath)) {
        error = "cannot write " + boardsPath.toStdString();
        return false;
    }
    if (!library.SaveArrangementFile(pointsPath)) {
        error = "cannot write " + pointsPath.toStdString();
        return false;
    }
    return true;
}

}  // namespace Tandrel::Mannequin
