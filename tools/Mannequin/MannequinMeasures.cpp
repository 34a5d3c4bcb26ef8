#include "Mannequin/MannequinMeasures.h"

#include "Avatar/CircumMeasure.h"
#include "Avatar/HeightMeasure.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Transformer3D.h"

#include <cmath>
#include <limits>
#include <map>
#include <memory>

namespace Tandrel::Mannequin {

namespace {

// The nearest crossing of the ray with the skin, as a point bound to its
// triangle; false when the ray misses the skin.
bool HitSkin(const SkinController& skin, const vec3& origin, const vec3& direction, MeasurePoint& point)
{
    const std::span<const vec3> positions = skin.GetPositions();
    float nearest = std::numeric_limits<float>::max();
    for (uint32_t t = 0; t < skin.GetTriangleCount(); ++t) {
        const uint32_t corners[3] = {skin.GetCorner(t, 0), skin.GetCorner(t, 1), skin.GetCorner(t, 2)};
        const vec3& a = positions[corners[0]];
        const vec3 e1 = positions[corners[1]] - a;
        const vec3 e2 = positions[corners[2]] - a;
        const vec3 h = Cross(direction, e2);
        const float det = Dot(e1, h);
        if (std::fabs(det) < 1e-9f)
            continue;
        const vec3 s = origin - a;
        const float u = Dot(s, h) / det;
        const vec3 q = Cross(s, e1);
        const float v = Dot(direction, q) / det;
        const float distance = Dot(e2, q) / det;
        if (u < 0.0f || v < 0.0f || u + v > 1.0f || distance <= 0.0f || distance >= nearest)
            continue;
        nearest = distance;
        point.binding.triangle = t;
        point.binding.vertices = {corners[0], corners[1], corners[2]};
        point.binding.weights = {1.0f - u - v, u, v};
        point.position = origin + direction * distance;
        point.normal = Cross(e1, e2).Normalized();
    }
    return nearest < std::numeric_limits<float>::max();
}

}  // namespace

bool SaveMannequinMeasures(MannequinAvatar& mannequin, const BodyLines& lines, const QString& path,
                           std::string& error)
{
    const SkinController* skin = mannequin.GetSkin();
    if (skin == nullptr) {
        error = "the body's skin is not loaded";
        return false;
    }
    Avatar& avatar = mannequin.GetAvatar();
    std::map<std::string, Transformer*> nodes;
    avatar.CollectNodesByName(nodes);
    const auto joint = [&nodes](const char* name) {
        const auto found = nodes.find(name);
        const auto* node = found != nodes.end() ? dynamic_cast<const Transformer3D*>(found->second) : nullptr;
        return node != nullptr ? node->GetWorldMatrix().GetTranslation() : vec3();
    };
    const auto fail = [&error](const char* what) {
        error = std::string("the ") + what + " measure finds no skin";
        return false;
    };

    // Girths: three points round a body part from a point on its axis, on
    // rays square to the axis (so the plane through them is square to it):
    // the trunk at its lines, the left upper arm and thigh at their middles.
    // Rays from inside the trunk miss the arms beside it. The trunk's rays
    // start off the middle plane, where the mesh's edges run along them.
    const float trunkZ = static_cast<float>(lines.trunkDepth);
    constexpr float kOffMiddle = 3.0f;
    const auto middleOf = [&joint](const char* from, const char* to) { return (joint(from) + joint(to)) * 0.5f; };
    const auto axisOf = [&joint](const char* from, const char* to) { return (joint(to) - joint(from)).Normalized(); };
    const struct {
        const char* name;
        vec3 inside;
        vec3 axis;
    } girths[] = {
        {"Chest", vec3(kOffMiddle, static_cast<float>(lines.chest), trunkZ), vec3(0, 1, 0)},
        {"Waist", vec3(kOffMiddle, static_cast<float>(lines.waist), trunkZ), vec3(0, 1, 0)},
        {"Hip", vec3(kOffMiddle, static_cast<float>(lines.hip), trunkZ), vec3(0, 1, 0)},
        {"Upper Arm", middleOf("j_l_uparm", "j_l_lowarm"), axisOf("j_l_uparm", "j_l_lowarm")},
        {"Thigh", middleOf("j_l_upleg", "j_l_knee"), axisOf("j_l_upleg", "j_l_knee")},
    };
    for (const auto& girth : girths) {
        auto measure = std::make_unique<CircumMeasure>();
        measure->SetName(QString::fromLatin1(girth.name));
        const vec3 front = (vec3(0, 0, 1) - girth.axis * girth.axis.z).Normalized();
        const vec3 side = Cross(girth.axis, front).Normalized();
        const vec3 directions[3] = {front, side, -front};
        for (std::size_t k = 0; k < 3; ++k) {
            MeasurePoint point;
            if (!HitSkin(*skin, girth.inside, directions[k], point))
                return fail(girth.name);
            measure->SetBinding(k, point.binding);
        }
        measure->BindToSkin(skin);
        if (!(measure->GetLength(Measure::kModeSurface) > 0.0f))
            return fail(girth.name);
        avatar.AppendMeasure(measure.release());
    }

    // Heights to the ground: from the crown and from the crotch.
    const struct {
        const char* name;
        vec3 origin;
        vec3 direction;
    } heights[] = {{"Height", vec3(0.0f, static_cast<float>(lines.crown + 100.0), joint("j_c_headTip").z),
                    vec3(0, -1, 0)},
                   {"Inside Leg", vec3(0.0f, 0.0f, trunkZ), vec3(0, 1, 0)}};
    for (const auto& height : heights) {
        auto measure = std::make_unique<HeightMeasure>();
        measure->SetName(QString::fromLatin1(height.name));
        MeasurePoint point;
        if (!HitSkin(*skin, height.origin, height.direction, point))
            return fail(height.name);
        measure->SetBinding(point.binding);
        measure->SetLevel(0.0f);
        measure->BindToSkin(skin);
        avatar.AppendMeasure(measure.release());
    }

    const bool saved = avatar.SaveMeasuresFile(path);
    avatar.ClearMeasures();
    if (!saved)
        error = "cannot write " + path.toStdString();
    return saved;
}

}  // namespace Tandrel::Mannequin
