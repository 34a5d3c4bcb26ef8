#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {

struct BvhJoint;

// One value column of a motion capture: a rotation or position about one
// axis, or one element of a joint given as a whole 4x4 matrix.
struct BvhChannel {
    // Types 6 to 21 are the sixteen elements of a matrix joint in row order.
    enum Type : int32_t {
        kXRotation = 0,
        kYRotation = 1,
        kZRotation = 2,
        kXPosition = 3,
        kYPosition = 4,
        kZPosition = 5,
        kFirstMatrixElement = 6,
        kLastMatrixElement = 21,
    };

    BvhJoint* joint = nullptr;
    int32_t type = kXRotation;
    // Position in the motion's channel list: the column in every frame.
    int32_t index = 0;
};

// One joint of the hierarchy; the motion owns it and its channels.
struct BvhJoint {
    // The bytes of the name as the file gives them.
    std::string name;
    BvhJoint* parent = nullptr;
    std::vector<BvhJoint*> children;
    double offset[3] = {0.0, 0.0, 0.0};
    bool hasSite = false;
    double siteOffset[3] = {0.0, 0.0, 0.0};
    std::vector<BvhChannel*> channels;

    // A joint with sixteen channels carries a whole matrix per frame.
    bool IsMatrixJoint() const { return channels.size() == 16; }
};

// A motion capture read from a BVH (Biovision Hierarchy) text file: the
// joints in file order, their channels and one value per channel and frame.
class BvhMotion {
public:
    // The longest line the reader takes; a longer one refuses the file.
    static constexpr std::size_t kMaxLineBytes = 524288;

    explicit BvhMotion(const char* path);
    BvhMotion(const BvhMotion&) = delete;
    BvhMotion& operator=(const BvhMotion&) = delete;
    ~BvhMotion();

    // Drops everything read and clears the loaded flag.
    void Clear();
    // Reads the file; IsLoaded tells whether the whole of it was read. A
    // refused file (damaged, or an offset or channel value that is no
    // finite number a float can hold) leaves the motion empty.
    void Load(const char* path);

    bool IsLoaded() const { return m_loaded; }
    std::size_t GetChannelCount() const { return m_channels.size(); }
    std::size_t GetJointCount() const { return m_joints.size(); }
    const BvhJoint& GetJoint(std::size_t index) const { return *m_joints.at(index); }
    const BvhChannel& GetChannel(std::size_t index) const { return *m_channels.at(index); }
    int32_t GetFrameCount() const { return m_frameCount; }
    double GetFrameTime() const { return m_frameTime; }
    // The value of the channel in the frame; both indexes must be in range.
    double GetValue(int32_t frame, std::size_t channel) const
    {
        return m_values[static_cast<std::size_t>(frame) * m_channels.size() + channel];
    }

private:
    bool Parse(std::FILE* file);
    bool ParseHierarchyLine(const std::vector<std::string>& tokens, const std::string& line);
    bool ParseChannels(const std::vector<std::string>& tokens);

    bool m_loaded = false;
    std::vector<std::unique_ptr<BvhChannel>> m_channels;
    std::vector<std::unique_ptr<BvhJoint>> m_joints;
    int32_t m_frameCount = 0;
    double m_frameTime = 0.0;
    std::vector<double> m_values;

    // Hierarchy state of one load.
    BvhJoint* m_current = nullptr;
    BvhJoint* m_lastNamed = nullptr;
    std::vector<BvhJoint*> m_stack;
    bool m_endSite = false;
};

}  // namespace Tandrel
