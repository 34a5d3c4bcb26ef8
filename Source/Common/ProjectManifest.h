#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

struct ImportSettings;

// How a model file was brought into the scene: its scale, whether the unit
// was guessed from its extent, which source axis becomes x, y and z, and
// which of them are negated afterwards.
struct ModelImportParameters {
    float m_scale = 1.0f;
    bool m_autoUnit = false;
    std::array<int32_t, 3> m_axes = {0, 1, 2};
    std::array<bool, 3> m_negate = {};
};

// How an animation was brought into the scene.
struct AnimationImportParameters {
    float m_scale = 1.0f;
    std::array<int32_t, 3> m_axes = {0, 1, 2};
    std::array<bool, 3> m_negate = {};
    bool m_motion = false;
    float m_framesPerSecond = 30.0f;
    float m_timeScale = 1.0f;
};

// The text manifest of a project archive: which part files make up the scene
// and the parameters the scene props and the animation were imported with.
// A part that is not there is named "NULL".
struct ProjectManifest {
    // The link flags, in the order of Library::ProjectFlag. Set: the part
    // travels inside the archive under its bare name; clear: the record names
    // a file outside it.
    enum Link : int {
        kLinkAvatar = 0,
        kLinkAvatarSize,
        kLinkGarment,
        kLinkSceneProps,
        kLinkAnimation,
        kLinkPans,
        kLinkArrangements,
        kLinkCount
    };

    // The version the writer produces; the reader refuses anything newer.
    static constexpr int32_t kVersion = 6;
    // The longest text value in bytes; a longer one is refused on reading.
    static constexpr int kMaxValueBytes = 2047;

    int32_t m_version = 0;
    QString m_avatar = QStringLiteral("NULL");
    QString m_avatarSize = QStringLiteral("NULL");
    QString m_pose = QStringLiteral("NULL");
    QString m_garment = QStringLiteral("NULL");
    // File names joined by ", ".
    QString m_sceneProps = QStringLiteral("NULL");
    QString m_animation = QStringLiteral("NULL");
    QString m_pans = QStringLiteral("NULL");
    QString m_arrangements = QStringLiteral("NULL");
    QString m_pointCacheShapeName = QStringLiteral("NULL");
    // A manifest without a link record leaves its flag as it was: the project
    // loader seeds these from the Library's flags and stores them back after
    // a successful read.
    std::array<bool, kLinkCount> m_links = {};
    ModelImportParameters m_avatarParameters;
    ModelImportParameters m_scenePropParameters;
    AnimationImportParameters m_animationParameters;
};

// The name a part is stored under in a project archive: the project's file
// name with its last extension replaced ("a.b.RAze" and "pwf" give "a.b.pwf";
// "scene" gives "scene.pwf").
QString ProjectPartFileName(const QString& projectPath, const QString& extension);

// Writes a version 6 manifest naming the given parts (full paths or "NULL";
// only their file names are written; scenePropNames as it is) with the
// import parameters of the Library. The file is written aside and replaces
// the path only when complete. False, after an information box, when it
// cannot be written or a value would not read back as written (empty, over
// kMaxValueBytes, holding "|" or "^", starting with white space).
bool WriteProjectRecords(const QString& manifestPath, const QString& avatarPath, const QString& garmentPath,
                         const QString& animationPath, const QString& scenePropNames);
// The same with the scene-prop and animation parameters and the point-cache
// shape name taken from settings.
bool WriteProjectRecords(const QString& manifestPath, const QString& avatarPath, const QString& garmentPath,
                         const QString& animationPath, const QString& scenePropNames,
                         const ImportSettings& settings);

// Reads a manifest of any version up to 6, in the token, line or early
// "body:" form, from a stream opened for reading; manifestPath is only used
// in messages. The stream is closed in every case. False, after the
// information box of the record that failed, when the manifest is refused;
// what manifest then holds must not be used. Parameter values that a record
// does not carry keep their defaults; text fields start as "NULL".
bool ReadProjectManifest(FILE* file, const QString& manifestPath, ProjectManifest& manifest);

}  // namespace Tandrel
