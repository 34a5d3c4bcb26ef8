#include "Common/ProjectManifest.h"

#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/StdioSaveFile.h"
#include "Common/StringUtility.h"
#include "Ingredient/Library/Library.h"

#include <QByteArray>
#include <QFileInfo>
#include <charconv>
#include <string>

namespace Tandrel {

static_assert(static_cast<int>(ProjectManifest::kLinkCount) == static_cast<int>(Library::kProjectFlagCount),
              "the manifest's link flags mirror the Library's project flags");

namespace {

void AppendInt(std::string& out, long long value) { out += std::to_string(value); }

// "%f" in the C locale whatever the process locale is: six decimals.
void AppendFloat(std::string& out, float value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<double>(value), std::chars_format::fixed, 6);
    // Only a magnitude beyond any model's could overflow the buffer.
    out.append(buffer, result.ec == std::errc() ? result.ptr : buffer);
}

// A text value the reader takes back unchanged: it stops at "|" and "^",
// skips leading white space and needs at least one byte.
bool IsReadableValue(const QByteArray& value)
{
    if (value.isEmpty() || value.size() > ProjectManifest::kMaxValueBytes)
        return false;
    const char first = value.front();
    if (first == ' ' || (first >= '\t' && first <= '\r'))
        return false;
    return !value.contains('|') && !value.contains('^') && !value.contains('\0');
}

QString PartFileName(const QString& path)
{
    return path == QLatin1String("NULL") ? path : QFileInfo(path).fileName();
}

void AppendRecord(std::string& out, const char* key, const std::string& value)
{
    out += key;
    out += ": ";
    out += value;
    out += "|^^|";
}

std::string ModelValues(const ModelImportParameters& parameters)
{
    std::string values;
    AppendFloat(values, parameters.m_scale);
    values += parameters.m_autoUnit ? " 1" : " 0";
    for (const int32_t axis : parameters.m_axes) {
        values += ' ';
        AppendInt(values, axis);
    }
    for (const bool negate : parameters.m_negate)
        values += negate ? " 1" : " 0";
    return values;
}

std::string AnimationValues(const AnimationImportParameters& parameters)
{
    std::string values;
    AppendFloat(values, parameters.m_scale);
    for (const int32_t axis : parameters.m_axes) {
        values += ' ';
        AppendInt(values, axis);
    }
    for (const bool negate : parameters.m_negate)
        values += negate ? " 1" : " 0";
    values += parameters.m_motion ? " 1 " : " 0 ";
    AppendFloat(values, parameters.m_framesPerSecond);
    values += ' ';
    AppendFloat(values, parameters.m_timeScale);
    return values;
}

ModelImportParameters ScenePropParameters(const ImportSettings& settings)
{
    ModelImportParameters parameters;
    parameters.m_scale = settings.m_scale[ImportSettings::kScenePropSlot];
    parameters.m_autoUnit = settings.m_flags[ImportSettings::kScenePropSlot];
    parameters.m_axes = settings.m_axes[ImportSettings::kScenePropSlot];
    parameters.m_negate = settings.m_axisFlips[ImportSettings::kScenePropSlot];
    return parameters;
}

AnimationImportParameters AnimationParameters(const ImportSettings& settings)
{
    AnimationImportParameters parameters;
    parameters.m_scale = settings.m_scale[ImportSettings::kAnimationSlot];
    parameters.m_axes = settings.m_axes[ImportSettings::kAnimationSlot];
    parameters.m_negate = settings.m_axisFlips[ImportSettings::kAnimationSlot];
    parameters.m_motion = settings.m_motion;
    parameters.m_framesPerSecond = settings.m_frameRate;
    parameters.m_timeScale = settings.m_timeScale;
    return parameters;
}

}  // namespace

QString ProjectPartFileName(const QString& projectPath, const QString& extension)
{
    // A name without an extension gets one (the path helper would give the
    // extension alone).
    return GetBaseNameFromPath(projectPath) + QLatin1Char('.') + extension;
}

bool WriteProjectRecords(const QString& manifestPath, const QString& avatarPath, const QString& garmentPath,
                         const QString& animationPath, const QString& scenePropNames)
{
    return WriteProjectRecords(manifestPath, avatarPath, garmentPath, animationPath, scenePropNames,
                               Library::Instance().GetImportSettings());
}

bool WriteProjectRecords(const QString& manifestPath, const QString& avatarPath, const QString& garmentPath,
                         const QString& animationPath, const QString& scenePropNames,
                         const ImportSettings& settings)
{
    const auto fail = [&manifestPath] {
        ShowInformationMessage(QStringLiteral("Failed to save RAze file - ") + manifestPath);
        return false;
    };

    const QByteArray avatar = ToLocal8Bit(PartFileName(avatarPath));
    const QByteArray garment = ToLocal8Bit(PartFileName(garmentPath));
    const QByteArray animation = ToLocal8Bit(PartFileName(animationPath));
    const QByteArray sceneProps = ToLocal8Bit(scenePropNames);
    const QByteArray shapeName = ToLocal8Bit(settings.m_pointCacheShapeName);
    // A value the reader would cut or refuse makes a project that cannot be
    // opened again; better to say so now than to report a save that worked.
    for (const QByteArray* value : {&avatar, &garment, &animation, &sceneProps, &shapeName}) {
        if (!IsReadableValue(*value))
            return fail();
    }

    std::string text;
    AppendRecord(text, "PWF File Version", std::to_string(ProjectManifest::kVersion));
    AppendRecord(text, "Avatar link", "1");
    AppendRecord(text, "AvatarModel", avatar.toStdString());
    AppendRecord(text, "Cloth link", "1");
    AppendRecord(text, "ClothModel", garment.toStdString());
    AppendRecord(text, "SceneProp link", "1");
    AppendRecord(text, "ScenePropModel", sceneProps.toStdString());
    AppendRecord(text, "ScenePropModelParameter", ModelValues(ScenePropParameters(settings)));
    AppendRecord(text, "Animation link", "1");
    AppendRecord(text, "Animation", animation.toStdString());
    AppendRecord(text, "AnimationParameter", AnimationValues(AnimationParameters(settings)));
    AppendRecord(text, "PointCacheShapeName", shapeName.toStdString());

    StdioSaveFile file(manifestPath);
    if (file.Get() == nullptr || std::fwrite(text.data(), 1, text.size(), file.Get()) != text.size() ||
        !file.Commit())
        return fail();
    return true;
}

}  // namespace Tandrel
