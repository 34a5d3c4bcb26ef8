#include "Common/ProjectManifest.h"

#include "Common/MessageBox.h"
#include "Common/StringUtility.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <memory>
#include <string>
#include <string_view>

namespace Tandrel {

namespace {

struct ManifestFileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

bool IsSpaceByte(int c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigitByte(int c) { return c >= '0' && c <= '9'; }

// A forward-only cursor over the manifest stream with a few bytes of
// look-ahead. It reads the way the records were always read, by scanf rules
// in the C locale (a blank in a pattern matches any run of white space, a
// literal that does not match leaves the differing byte unread), but every
// value it takes is bounded and it holds no more than a few bytes at once.
class ManifestStream {
public:
    explicit ManifestStream(FILE* file) : m_file(file) {}

    // The byte `ahead` places on, 0-255; -1 past the end.
    int Peek(std::size_t ahead = 0)
    {
        while (m_ahead.size() <= ahead) {
            const int c = std::getc(m_file);
            if (c == EOF)
                return -1;
            m_ahead.push_back(static_cast<char>(c));
        }
        return static_cast<unsigned char>(m_ahead[ahead]);
    }

    int Get()
    {
        const int c = Peek();
        if (c >= 0)
            m_ahead.erase(0, 1);
        return c;
    }

    void SkipSpace()
    {
        while (IsSpaceByte(Peek()))
            Get();
    }

    bool Match(std::string_view pattern)
    {
        for (const char expected : pattern) {
            if (expected == ' ') {
                SkipSpace();
                continue;
            }
            if (Peek() != static_cast<unsigned char>(expected))
                return false;
            Get();
        }
        return true;
    }

    // "%d": saturated to the 32-bit range.
    bool ReadInt(int32_t& value)
    {
        SkipSpace();
        const bool hasSign = Peek() == '+' || Peek() == '-';
        if (!IsDigitByte(Peek(hasSign ? 1 : 0)))
            return false;
        const bool negative = hasSign && Get() == '-';
        constexpr long long kLimit = static_cast<long long>(std::numeric_limits<int32_t>::max()) + 1;
        long long magnitude = 0;
        while (IsDigitByte(Peek()))
            magnitude = std::min(kLimit, magnitude * 10 + (Get() - '0'));
        if (!negative)
            magnitude = std::min<long long>(magnitude, std::numeric_limits<int32_t>::max());
        value = static_cast<int32_t>(negative ? -magnitude : magnitude);
        return true;
    }

    // "%f" in decimal notation: [sign] digits [. digits] [e [sign] digits].
    bool ReadFloat(float& value)
    {
        SkipSpace();
        const bool hasSign = Peek() == '+' || Peek() == '-';
        const std::size_t start = hasSign ? 1 : 0;
        if (!IsDigitByte(Peek(start)) && !(Peek(start) == '.' && IsDigitByte(Peek(start + 1))))
            return false;
        std::string number;
        bool tooLong = false;
        const auto take = [&] {
            const int c = Get();
            if (number.size() < kMaxNumberBytes)
                number.push_back(static_cast<char>(c));
            else
                tooLong = true;
        };
        if (hasSign && Get() == '-')
            number.push_back('-');
        while (IsDigitByte(Peek()))
            take();
        if (Peek() == '.') {
            take();
            while (IsDigitByte(Peek()))
                take();
        }
        if ((Peek() == 'e' || Peek() == 'E') &&
            (IsDigitByte(Peek(1)) || ((Peek(1) == '+' || Peek(1) == '-') && IsDigitByte(Peek(2))))) {
            take();
            if (!IsDigitByte(Peek()))
                take();
            while (IsDigitByte(Peek()))
                take();
        }
        if (tooLong)
            return false;
        float parsed = 0.0f;
        const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
        if (result.ec != std::errc() || result.ptr != number.data() + number.size())
            return false;
        value = parsed;
        return true;
    }

    // One text value: up to the first "|" or "^" (token form) or to the line
    // end (line form, a carriage return before it dropped), at least one
    // byte. False for none, for a NUL and for a value longer than a
    // manifest value may be.
    bool ReadValue(bool lineForm, QString& value)
    {
        const auto isStop = [lineForm](int c) { return lineForm ? c == '\n' : c == '|' || c == '^'; };
        return ReadBytes(isStop, lineForm, value);
    }

    // "%s": a run of bytes without white space.
    bool ReadWord(QString& value)
    {
        SkipSpace();
        return ReadBytes(IsSpaceByte, false, value);
    }

private:
    static constexpr std::size_t kMaxNumberBytes = 64;

    template <typename IsStop>
    bool ReadBytes(const IsStop& isStop, bool dropCarriageReturns, QString& value)
    {
        constexpr auto kMax = static_cast<std::size_t>(ProjectManifest::kMaxValueBytes);
        std::string bytes;
        for (int c = Peek(); c >= 0 && !isStop(c); c = Peek()) {
            // One byte over the limit is kept, so that a carriage return
            // after a value of full length still fits.
            if (c == 0 || bytes.size() > kMax)
                return false;
            bytes.push_back(static_cast<char>(Get()));
        }
        while (dropCarriageReturns && !bytes.empty() && bytes.back() == '\r')
            bytes.pop_back();
        if (bytes.empty() || bytes.size() > kMax)
            return false;
        value = FromLocal8Bit(bytes.data(), static_cast<qsizetype>(bytes.size()));
        // Bytes that are not text in the local encoding come back as
        // replacement characters, each longer than the byte it stands for:
        // the value must still fit when it is written back as a name.
        return value.toLocal8Bit().size() <= static_cast<qsizetype>(kMax);
    }

    FILE* m_file;
    std::string m_ahead;
};

QString TranslatedManifestText(const char* text) { return QCoreApplication::translate("ProjectManifest", text); }

// Reads the records in their fixed order; each record method shows the
// record's message and returns false when the record cannot be read.
class ManifestReader {
public:
    ManifestReader(FILE* file, const QString& path, ProjectManifest& manifest)
        : m_stream(file), m_path(path), m_manifest(manifest)
    {
    }

    bool Read()
    {
        if (ReadOldForm())
            return true;
        if (!m_stream.Match("PWF File Version: ") || !m_stream.ReadInt(m_manifest.m_version))
            return Fail(QStringLiteral("Failed to read RAze File Version - ") + m_path);
        m_stream.Match("|^^|");
        if (m_manifest.m_version > ProjectManifest::kVersion)
            return Fail(
                TranslatedManifestText("Failed to load the Project file because this file was created by higher version."));
        if (m_manifest.m_version == ProjectManifest::kVersion)
            return ReadCurrent();
        return ReadOlder(std::max(m_manifest.m_version, 1));
    }

private:
    using Link = ProjectManifest::Link;

    // An early project: the parts by path, one "key value" line each, no
    // parameters. A record that is not there keeps its "NULL".
    bool ReadOldForm()
    {
        if (!m_stream.Match("body: ") || !m_stream.ReadWord(m_manifest.m_avatar))
            return false;
        m_manifest.m_version = 1;
        m_stream.SkipSpace();
        QString skin;
        for (const auto& [key, field] : {std::pair<const char*, QString*>{"motion: ", &m_manifest.m_animation},
                                         {"pose: ", &m_manifest.m_pose},
                                         {"skn: ", &skin},
                                         {"cloth: ", &m_manifest.m_garment}}) {
            QString value;
            if (m_stream.Match(key) && m_stream.ReadWord(value))
                *field = value;
            m_stream.SkipSpace();
        }
        return true;
    }

    bool ReadCurrent()
    {
        m_tokenForm = true;
        ProjectManifest& m = m_manifest;
        return ReadLink("Avatar link: ", ProjectManifest::kLinkAvatar) &&
               ReadText("AvatarModel: ", m.m_avatar, "Failed to read AVT File") &&
               ReadLink("Cloth link: ", ProjectManifest::kLinkGarment) &&
               ReadText("ClothModel: ", m.m_garment, "Failed to read ClothModel path") &&
               ReadLink("SceneProp link: ", ProjectManifest::kLinkSceneProps) &&
               ReadText("ScenePropModel: ", m.m_sceneProps, "Failed to read ScenePropModel path") &&
               ReadModel("ScenePropModelParameter: ", m.m_scenePropParameters,
                         "Failed to read ScenePropModelParameter") &&
               ReadLink("Animation link: ", ProjectManifest::kLinkAnimation) &&
               ReadText("Animation: ", m.m_animation, "Failed to read Animation path") &&
               ReadAnimation(10) && ReadText("PointCacheShapeName: ", m.m_pointCacheShapeName,
                                             "Failed to read PointCacheShapeName");
    }

    // Versions 1 to 3 are lines without links; 4 adds the links, the boards
    // and the points and drops the pose; 5 is 4 in tokens.
    bool ReadOlder(int version)
    {
        m_tokenForm = version == 5;
        const bool links = version >= 4;
        ProjectManifest& m = m_manifest;
        SkipSeparator();
        if ((links && !ReadLink("Avatar link: ", ProjectManifest::kLinkAvatar)) ||
            !ReadText("AvatarModel: ", m.m_avatar, "Failed to read AvatarModel path") ||
            !ReadModel("AvatarModelParameter: ", m.m_avatarParameters, "Failed to read ModelParameter") ||
            (links && !ReadLink("AvatarSize link: ", ProjectManifest::kLinkAvatarSize)) ||
            !ReadText("AvatarSize: ", m.m_avatarSize, "Failed to read AvatarSize path") ||
            (version <= 3 && !ReadText("AvatarPose: ", m.m_pose, "Failed to read AvatarPose path")) ||
            (links && !ReadLink("Cloth link: ", ProjectManifest::kLinkGarment)) ||
            !ReadText("ClothModel: ", m.m_garment, "Failed to read ClothModel path") ||
            (links && !ReadLink("SceneProp link: ", ProjectManifest::kLinkSceneProps)) ||
            !ReadText("ScenePropModel: ", m.m_sceneProps, "Failed to read ScenePropModel path") ||
            !ReadModel("ScenePropModelParameter: ", m.m_scenePropParameters,
                       "Failed to read ScenePropModelParameter") ||
            (links && !ReadLink("Animation link: ", ProjectManifest::kLinkAnimation)) ||
            !ReadText("Animation: ", m.m_animation, "Failed to read Animation path") ||
            !ReadAnimation(version <= 2 ? 9 : 10) ||
            !ReadText("PointCacheShapeName: ", m.m_pointCacheShapeName, "Failed to read PointCacheShapeName"))
            return false;
        return !links || (ReadLink("Pan link: ", ProjectManifest::kLinkPans) &&
                          ReadText("Pan: ", m.m_pans, "Failed to read Pan") &&
                          ReadLink("Arrangement point link: ", ProjectManifest::kLinkArrangements) &&
                          ReadText("Arrangement point: ", m.m_arrangements, "Failed to read Arrangement point"));
    }

    void SkipSeparator()
    {
        if (m_tokenForm)
            m_stream.Match("|^^|");
        else
            m_stream.SkipSpace();
    }

    bool ReadLink(const char* key, Link link)
    {
        int32_t value = 0;
        if (!m_stream.Match(key) || !m_stream.ReadInt(value))
            return Fail(QStringLiteral("Failed to load the Project(.RAze) file because Invalid format File"));
        m_manifest.m_links[static_cast<std::size_t>(link)] = value != 0;
        SkipSeparator();
        return true;
    }

    bool ReadText(const char* key, QString& field, const char* message)
    {
        if (!m_stream.Match(key) || !m_stream.ReadValue(!m_tokenForm, field))
            return Fail(QString::fromLatin1(message));
        SkipSeparator();
        return true;
    }

    // The axis choices index a vector's components; anything else is damage.
    // Values not there keep what they hold.
    bool ReadAxesAndNegation(std::array<int32_t, 3>& axes, std::array<bool, 3>& negate, bool& more)
    {
        for (int32_t& axis : axes) {
            int32_t value = 0;
            more = more && m_stream.ReadInt(value);
            if (!more)
                return true;
            if (value < 0 || value > 2)
                return false;
            axis = value;
        }
        for (bool& flag : negate)
            ReadFlag(flag, more);
        return true;
    }

    void ReadFlag(bool& flag, bool& more)
    {
        int32_t value = 0;
        more = more && m_stream.ReadInt(value);
        if (more)
            flag = value != 0;
    }

    void ReadFloatValue(float& field, bool& more)
    {
        float value = 0.0f;
        more = more && m_stream.ReadFloat(value);
        if (more)
            field = value;
    }

    bool ReadModel(const char* key, ModelImportParameters& parameters, const char* message)
    {
        if (!m_stream.Match(key) || !m_stream.ReadFloat(parameters.m_scale))
            return Fail(QString::fromLatin1(message));
        bool more = true;
        ReadFlag(parameters.m_autoUnit, more);
        if (!ReadAxesAndNegation(parameters.m_axes, parameters.m_negate, more))
            return Fail(QString::fromLatin1(message));
        SkipSeparator();
        return true;
    }

    // Versions 1 and 2 lack the time scale and end the record with its line.
    bool ReadAnimation(int count)
    {
        const auto fail = [this] { return Fail(QStringLiteral("Failed to read AnimationParameter")); };
        AnimationImportParameters& parameters = m_manifest.m_animationParameters;
        if (!m_stream.Match("AnimationParameter: ") || !m_stream.ReadFloat(parameters.m_scale))
            return fail();
        bool more = true;
        if (!ReadAxesAndNegation(parameters.m_axes, parameters.m_negate, more))
            return fail();
        ReadFlag(parameters.m_motion, more);
        ReadFloatValue(parameters.m_framesPerSecond, more);
        if (count == 10)
            ReadFloatValue(parameters.m_timeScale, more);
        SkipSeparator();
        return true;
    }

    bool Fail(const QString& message)
    {
        ShowInformationMessage(message);
        return false;
    }

    ManifestStream m_stream;
    const QString& m_path;
    ProjectManifest& m_manifest;
    bool m_tokenForm = true;
};

}  // namespace

bool ReadProjectManifest(FILE* file, const QString& manifestPath, ProjectManifest& manifest)
{
    const std::unique_ptr<FILE, ManifestFileCloser> owned(file);
    manifest.m_version = 0;
    for (QString* field : {&manifest.m_avatar, &manifest.m_avatarSize, &manifest.m_pose, &manifest.m_garment,
                           &manifest.m_sceneProps, &manifest.m_animation, &manifest.m_pans,
                           &manifest.m_arrangements, &manifest.m_pointCacheShapeName})
        *field = QStringLiteral("NULL");
    if (!owned) {
        ShowInformationMessage(QStringLiteral("Failed to read RAze File Version - ") + manifestPath);
        return false;
    }
    return ManifestReader(owned.get(), manifestPath, manifest).Read();
}

}  // namespace Tandrel
