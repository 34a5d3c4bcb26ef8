/*
 * Reads a motion capture text file into joints, channels and one flat table of values. Load runs
 * Parse, which feeds each line before MOTION to ParseHierarchyLine and then reads the frame count,
 * the frame time and the frames. The hierarchy has to come first, because the number of channels
 * it declares sets how many values each frame must hold. The joint being filled, the last one
 * named and the stack of open blocks are shared between the line parsers and reset once loading
 * ends. A refusal at any point clears the whole object.
 */
#include "Ingredient/Animation/BvhMotion.h"

#include "Common/RecordIO.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace Tandrel {

namespace {

// Colons and commas count as blanks, so "Frames: 120" splits into "Frames" and "120".
constexpr const char* kBvhSeparators = " :,\t";

// Lets a unique_ptr close the file on every way out of Load; it is not called for a null pointer.
struct BvhFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// One line without its line end. False at the end of the file, and for a
// line longer than the reader takes (the rest of the file is then not read).
bool ReadBvhLine(std::FILE* file, std::vector<char>& buffer, std::string& line, bool& tooLong)
{
    tooLong = false;
    if (std::fgets(buffer.data(), static_cast<int>(buffer.size()), file) == nullptr)
        return false;
    std::size_t length = std::strlen(buffer.data());
    const bool complete = length > 0 && buffer[length - 1] == '\n';
    // A missing line end has two causes: the last line of the file simply lacks one, which is
    // accepted, or the buffer is full with more to come, which is refused. fgets fills at most
    // size - 1 characters, hence the + 1.
    if (!complete && length + 1 >= buffer.size() && !std::feof(file)) {
        tooLong = true;
        return false;
    }
    if (complete)
        --length;
    // Drops the carriage return left by files with two-character line ends, which would otherwise
    // become part of a joint or channel name.
    if (length > 0 && buffer[length - 1] == '\r')
        --length;
    line.assign(buffer.data(), length);
    return true;
}

// Neighbouring separators count as one, so no token is empty, and a line of separators alone gives
// an empty list.
std::vector<std::string> SplitBvhTokens(const std::string& line, const char* separators)
{
    std::vector<std::string> tokens;
    std::size_t position = 0;
    while (position < line.size()) {
        const std::size_t start = line.find_first_not_of(separators, position);
        if (start == std::string::npos)
            break;
        std::size_t end = line.find_first_of(separators, start);
        if (end == std::string::npos)
            end = line.size();
        tokens.push_back(line.substr(start, end - start));
        position = end;
    }
    return tokens;
}

// The name after ROOT or JOINT: the rest of the line after the keyword and
// the one separator that ends it, leading blanks skipped.
std::string JointNameOf(const std::string& line, const std::string& keyword)
{
    // The keyword must occur in the line; the caller ensures this by passing the line's first
    // token. For a bare "ROOT" the position is 5 in a line of 4 characters, and the bounds tests
    // turn that into an empty name. Blanks inside a name are kept: "JOINT Left Arm" gives "Left
    // Arm".
    const std::size_t start = line.find(keyword);
    std::size_t position = start + keyword.size() + 1;
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t'))
        ++position;
    return position < line.size() ? line.substr(position) : std::string();
}

// The tracks keep single-precision keys: a value that is no finite number,
// or one past what a float holds, would move the avatar to nowhere.
bool IsUsableValue(double value)
{
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

// The position in the table is the channel type, so the order matters: "Zrotation" is 2 and
// "Xposition" is 3. Case counts, and an unknown name gives -1, which makes ParseChannels refuse
// the file.
int32_t ChannelTypeOf(const std::string& name)
{
    static const char* const kNames[] = {"Xrotation", "Yrotation", "Zrotation",
                                         "Xposition", "Yposition", "Zposition"};
    for (int32_t type = 0; type < 6; ++type) {
        if (name == kNames[type])
            return type;
    }
    return -1;
}

}  // namespace

BvhMotion::BvhMotion(const char* path)
{
    Clear();
    Load(path);
}

BvhMotion::~BvhMotion()
{
    Clear();
}

// The current and last named joints are plain pointers into the owned joint list, so they have to
// be reset together with it.
void BvhMotion::Clear()
{
    m_channels.clear();
    m_joints.clear();
    m_values.clear();
    m_frameCount = 0;
    m_frameTime = 0.0;
    m_loaded = false;
    m_current = nullptr;
    m_lastNamed = nullptr;
    m_stack.clear();
    m_endSite = false;
}

void BvhMotion::Load(const char* path)
{
    Clear();
    if (path == nullptr)
        return;
    const std::unique_ptr<std::FILE, BvhFileCloser> file(std::fopen(path, "r"));
    if (!file)
        return;
    // Needed by the atof calls of the parser, which would otherwise expect the locale's decimal
    // separator.
    const ScopedCNumericLocale numericLocale;
    if (!Parse(file.get())) {
        // A refused file leaves nothing half-read behind.
        Clear();
        return;
    }
    m_current = nullptr;
    m_lastNamed = nullptr;
    m_stack.clear();
    m_endSite = false;
    m_loaded = true;
}

bool BvhMotion::Parse(std::FILE* file)
{
    // Room for a line of the longest length plus its line end and the terminating zero.
    std::vector<char> buffer(kMaxLineBytes + 2);
    std::string line;
    bool tooLong = false;
    bool motion = false;
    while (!motion) {
        if (!ReadBvhLine(file, buffer, line, tooLong))
            return false;
        // The loop passes over blank lines; reaching the end of the file before MOTION is a
        // failure.
        const std::vector<std::string> tokens = SplitBvhTokens(line, kBvhSeparators);
        if (!tokens.empty() && tokens[0] == "MOTION")
            motion = true;
        else if (!tokens.empty() && !ParseHierarchyLine(tokens, line))
            return false;
    }

    if (!ReadBvhLine(file, buffer, line, tooLong))
        return false;
    std::vector<std::string> tokens = SplitBvhTokens(line, kBvhSeparators);
    if (tokens.size() < 2 || tokens[0] != "Frames")
        return false;
    const long frames = std::strtol(tokens[1].c_str(), nullptr, 10);
    if (!ReadBvhLine(file, buffer, line, tooLong))
        return false;
    const std::size_t colon = line.find(':');
    // The label contains a blank and would split into two tokens, so it is compared on the raw
    // line, where it must stand at the very start. The number is whatever follows the colon.
    if (colon == std::string::npos || line.compare(0, 10, "Frame Time") != 0 || colon < 10)
        return false;
    const double frameTime = std::atof(line.c_str() + colon + 1);
    if (frames < 0 || !std::isfinite(frameTime) || frameTime < 0.0)
        return false;

    // Every value takes at least a digit and a separator, every frame a line:
    // a count the rest of the file cannot hold is a damaged file, not a
    // reason to allocate.
    const uint64_t left = BytesLeft(file);
    const uint64_t channels = m_channels.size();
    const auto frameCount = static_cast<uint64_t>(frames);
    // The frame count is held against the bytes left before it is multiplied. With 1000 bytes left
    // and 6 channels, 83 frames (498 values) pass, while 84 (504) exceed the limit of 501.
    if (frameCount > left + 1 || (channels > 0 && frameCount * channels > left / 2 + 1))
        return false;
    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(frameCount * channels));
    for (uint64_t frame = 0; frame < frameCount; ++frame) {
        if (!ReadBvhLine(file, buffer, line, tooLong))
            return false;
        tokens = SplitBvhTokens(line, kBvhSeparators);
        // Too few values refuse the file; extra ones at the end of a line are ignored.
        if (tokens.size() < channels)
            return false;
        for (uint64_t c = 0; c < channels; ++c) {
            values.push_back(std::atof(tokens[c].c_str()));
            if (!IsUsableValue(values.back()))
                return false;
        }
    }

    // The values lie frame after frame, so channel c of frame f is at f * channels + c: with 3
    // channels, channel 1 of frame 2 is entry 7.
    m_values = std::move(values);
    m_frameCount = static_cast<int32_t>(frameCount);
    m_frameTime = frameTime;
    return true;
}

// The current joint is the one whose block is open. ROOT and JOINT only name a joint, and the next
// opening brace enters it. For a root A holding a joint B, the braces move the current joint from
// none to A, to B, back to A and back to none.
bool BvhMotion::ParseHierarchyLine(const std::vector<std::string>& tokens, const std::string& line)
{
    const std::string& keyword = tokens[0];
    if (keyword == "{") {
        m_stack.push_back(m_current);
        // The block of an end site belongs to the joint around it, so the current joint stays; its
        // brace is still pushed so that the closing one finds its match.
        if (!m_endSite)
            m_current = m_lastNamed;
        return true;
    }
    if (keyword == "}") {
        // A closing brace without its opening one: the hierarchy is damaged.
        if (m_stack.empty())
            return false;
        m_current = m_stack.back();
        m_stack.pop_back();
        m_endSite = false;
        return true;
    }
    if (keyword == "ROOT" || keyword == "JOINT") {
        auto joint = std::make_unique<BvhJoint>();
        joint->name = JointNameOf(line, keyword);
        // Still the enclosing joint at this point, or null for a root.
        joint->parent = m_current;
        if (m_current != nullptr)
            m_current->children.push_back(joint.get());
        m_lastNamed = joint.get();
        m_joints.push_back(std::move(joint));
        m_endSite = false;
        return true;
    }
    if (keyword == "End") {
        if (m_current == nullptr)
            return false;
        m_endSite = true;
        return true;
    }
    if (keyword == "OFFSET") {
        if (m_current == nullptr)
            return false;
        // Inside an end site the offset describes the tip of the joint and must not overwrite the
        // joint's own.
        double* target = m_endSite ? m_current->siteOffset : m_current->offset;
        for (std::size_t k = 0; k < 3; ++k) {
            // Missing numbers count as 0: "OFFSET 1 2" gives 1, 2, 0.
            target[k] = k + 1 < tokens.size() ? std::atof(tokens[k + 1].c_str()) : 0.0;
            if (!IsUsableValue(target[k]))
                return false;
        }
        if (m_endSite)
            m_current->hasSite = true;
        return true;
    }
    if (keyword == "CHANNELS")
        return ParseChannels(tokens);
    // Other keywords, such as the HIERARCHY heading, are passed over without an error.
    return true;
}

bool BvhMotion::ParseChannels(const std::vector<std::string>& tokens)
{
    // A joint may declare its channels once, and not inside an end site. The test for two tokens
    // also keeps the subtraction of 2 below from wrapping around.
    if (m_current == nullptr || m_endSite || tokens.size() < 2 || !m_current->channels.empty())
        return false;
    const long count = std::strtol(tokens[1].c_str(), nullptr, 10);
    if (count < 0)
        return false;
    // A count of 16 stands for a whole matrix: the types then run from kFirstMatrixElement upwards
    // by position, and the name on the line is not looked up.
    const bool matrix = count == 16;
    // Each channel is named on the line (a matrix joint names one token).
    if (static_cast<std::size_t>(matrix ? 1 : count) > tokens.size() - 2)
        return false;
    for (long k = 0; k < count; ++k) {
        const int32_t type = matrix ? BvhChannel::kFirstMatrixElement + static_cast<int32_t>(k)
                                    : ChannelTypeOf(tokens[static_cast<std::size_t>(k) + 2]);
        if (type < 0)
            return false;
        auto channel = std::make_unique<BvhChannel>();
        channel->joint = m_current;
        channel->type = type;
        // The index is the channel's column in each frame's line, so channels must be added in the
        // order the file declares them.
        channel->index = static_cast<int32_t>(m_channels.size());
        // The joint gets a plain pointer; m_channels owns the channel.
        m_current->channels.push_back(channel.get());
        m_channels.push_back(std::move(channel));
    }
    return true;
}

}  // namespace Tandrel
