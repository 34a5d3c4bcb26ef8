#include "Mannequin/MannequinBoards.h"

#include "Avatar/Arrangement.h"
#include "Avatar/Pan.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Transformer3D.h"

#include <algorithm>
#include <memory>
#include <numbers>
#include <vector>

namespace Tandrel::Mannequin {

namespace {

// Clearance between the body's girth circle and the board (mm).
constexpr float kTorsoMargin = 45.0f;
constexpr float kLimbMargin = 25.0f;
// The torso is wider than deep: its ellipse keeps the girth's perimeter
// roughly, with this ratio of width to depth.
constexpr float kTorsoAspect = 1.25f;
// Patterns lie this far outside the board.
constexpr float kPointOffset = 10.0f;
// The arc positions searched for the one facing a direction.
constexpr int kFacingSamples = 200;

struct BoardPlan {
    const char* name;
    const char* joint0;
    const char* joint1;
    int girth;  // width region
};

constexpr BoardPlan kLimbBoards[] = {
    {"Left Upper Arm", "j_l_uparm", "j_l_lowarm", kBicep},
    {"Right Upper Arm", "j_r_uparm", "j_r_lowarm", kBicep},
    {"Left Lower Arm", "j_l_lowarm", "j_l_hand", kForearm},
    {"Right Lower Arm", "j_r_lowarm", "j_r_hand", kForearm},
    {"Left Upper Leg", "j_l_upleg", "j_l_knee", kThigh},
    {"Right Upper Leg", "j_r_upleg", "j_r_knee", kThigh},
    {"Left Lower Leg", "j_l_knee", "j_l_ankle", kCalf},
    {"Right Lower Leg", "j_r_knee", "j_r_ankle", kCalf},
};

float GirthRadius(double girth)
{
    return static_cast<float>(girth / (2.0 * std::numbers::pi));
}

// The fraction of the perimeter whose surface faces the direction most.
float PositionFacing(const Pan& pan, const vec3& direction)
{
    float best = 0.0f;
    float bestDot = -2.0f;
    for (int k = 0; k < kFacingSamples; ++k) {
        const float fraction = static_cast<float>(k) / kFacingSamples;
        const mat4 frame = pan.FrameAt(pan.ToBoardCoordinates(fraction, 0.0f));
        const float dot = Dot(vec3(frame.m[8], frame.m[9], frame.m[10]), direction);
        if (dot > bestDot) {
            bestDot = dot;
            best = fraction;
        }
    }
    return best;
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

    Pan& AddPan()
    {
        m_pans.push_back(std::make_unique<Pan>());
        Library::Instance().GetPans().push_back(m_pans.back().get());
        return *m_pans.back();
    }

    void AddPoint(const QString& name, const Pan& pan, float positionX)
    {
        auto point = std::make_unique<Arrangement>();
        point->SetName(name);
        point->SetPanName(pan.GetName());
        point->SetArrangementType(1);
        point->SetPositionX(positionX);
        point->SetPositionY(0.0f);
        point->SetOffset(kPointOffset);
        Library::Instance().GetArrangements().push_back(point.get());
        m_points.push_back(std::move(point));
    }

private:
    std::vector<std::unique_ptr<Pan>> m_pans;
    std::vector<std::unique_ptr<Arrangement>> m_points;
};

bool AddBoard(ListedForWriting& lists, const Pan::NodeMap& nodes, const BoardPlan& plan, float radiusX,
              float radiusY, std::string& error)
{
    for (const char* joint : {plan.joint0, plan.joint1}) {
        if (nodes.find(joint) == nodes.end()) {
            error = std::string("the mannequin has no joint ") + joint;
            return false;
        }
    }
    Pan& pan = lists.AddPan();
    pan.SetName(QString::fromLatin1(plan.name));
    pan.SetJointName(0, QString::fromLatin1(plan.joint0));
    pan.SetJointName(1, QString::fromLatin1(plan.joint1));
    pan.SetRadiusX(radiusX);
    pan.SetRadiusY(radiusY);
    pan.AttachToJoints(true, nodes);
    return true;
}

}  // namespace

bool SaveMannequinBoards(MannequinAvatar& mannequin, const SizeGrid& grid, const QString& boardsPath,
                         const QString& pointsPath, std::string& error)
{
    if (mannequin.GetRoot() != nullptr)
        mannequin.GetRoot()->UpdateWorldMatrix();
    Pan::NodeMap nodes;
    mannequin.GetAvatar().CollectNodesByName(nodes);
    const auto& widths = grid.body.measures.widths;

    ListedForWriting lists;
    const float torso = GirthRadius(std::max({widths[kChest], widths[kWaist], widths[kHip]}));
    const BoardPlan torsoPlan{"Torso", "j_c_pelvis", "j_c_neckA", kChest};
    if (!AddBoard(lists, nodes, torsoPlan, torso * kTorsoAspect + kTorsoMargin, torso / kTorsoAspect + kTorsoMargin,
                  error))
        return false;
    for (const BoardPlan& plan : kLimbBoards) {
        const float radius = GirthRadius(widths[static_cast<size_t>(plan.girth)]) + kLimbMargin;
        if (!AddBoard(lists, nodes, plan, radius, radius, error))
            return false;
    }

    const ElementVector<Pan*>& pans = Library::Instance().GetPans();
    const vec3 front(0.0f, 0.0f, 1.0f);
    for (const Pan* pan : pans) {
        if (pan->GetName() == QStringLiteral("Torso")) {
            lists.AddPoint(QStringLiteral("Front"), *pan, PositionFacing(*pan, front));
            lists.AddPoint(QStringLiteral("Back"), *pan, PositionFacing(*pan, -front));
        } else {
            lists.AddPoint(pan->GetName(), *pan, PositionFacing(*pan, front));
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
