#pragma once

#include "Ingredient/Element.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>

namespace Tandrel {

class Transformer3D;

// Node name to node over the avatar's skeleton: how the file readers find
// the targets of the tracks they read.
using AnimationJointMap = std::map<QString, Transformer3D*>;

// One animation played by an animation controller: articulated (keyed
// transforms of joints or scene nodes) or deformable (per-frame vertex
// positions of the cloth or a skin). Each has its own time line; an
// instance places it on the controller's. Its name is the element name.
class Animation : public Element {
public:
    // Every construction raises the Library's animation count, which names
    // the frame files of deformable animations.
    Animation();
    Animation(const Animation&) = delete;
    Animation& operator=(const Animation&) = delete;
    ~Animation() override;

    // A disabled animation is not applied and does not count as playing.
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // First and last times of its data on its own time line; -1 while it
    // has none.
    float GetStartTime() const { return m_startTime; }
    float GetEndTime() const { return m_endTime; }
    void SetStartTime(float time) { m_startTime = time; }
    void SetEndTime(float time) { m_endTime = time; }

    // Appends the targets' present state as a key or frame at the time.
    virtual void Record(float time);
    // Offers the state at the time (own time line) to the targets; applied
    // becomes true when something was offered.
    virtual void Apply(float time, float timeStep, bool& applied);
    // Ends one application pass: the targets settle on the offers they took.
    virtual void ResetTarget();
    virtual void ApplyFirstKey();
    virtual void CollectTargets(std::set<Transformer3D*>& targets);
    virtual bool HasData(float time) const;
    virtual bool DrivesCloth() const;
    // Moves the avatar: its joints or one of its skins.
    virtual bool DrivesAvatar() const;
    // Subtracts the offset from every time of its data.
    virtual void ShiftTime(float offset);
    // Its record of the animation file, trimmed to [from, to]; false when a
    // write failed.
    virtual bool Save(FILE* file, float from, float to);
    // Its record of the motion file; false when a write failed.
    virtual bool ExportMotion(FILE* file, float from, float to);
    // Reads its record of an animation file of that version. False drops
    // the animation; HasReadError then tells whether the record itself was
    // damaged (the file cannot be read on).
    virtual bool Load(FILE* file, uint32_t version, const AnimationJointMap& joints);

    bool HasReadError() const { return m_readError; }

protected:
    void SetTimeRange(float start, float end)
    {
        m_startTime = start;
        m_endTime = end;
    }
    void SetReadError(bool error) { m_readError = error; }

private:
    bool m_enabled = true;
    float m_startTime = -1.0f;
    float m_endTime = -1.0f;
    bool m_readError = false;
};

}  // namespace Tandrel
