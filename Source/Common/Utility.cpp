/*
 * Reads the stored interface language, turns picture files into pixmaps, captures the 3D view to
 * PNG files and offers small helpers for actions, clicks and render modes. The capture path is
 * layered: SaveProjectThumbnail picks the view settings from the file's extension,
 * SaveViewImagePNG encodes and writes, and CaptureViewPixmap calls through function pointers kept
 * in one shared static. SetViewCaptureAccess has to fill that static first; until then nothing is
 * captured. Picture loading tells the user about failures in message boxes, while the capture path
 * here just returns null or false.
 */
#include <GL/glew.h>

#include "Common/Utility.h"

#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/PictureDecoder.h"
#include "Common/SaveFile.h"
#include "Common/TRAssert.h"
#include "Common/FreeImageBitmap.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"

#include <FreeImage.h>
#include <QAction>
#include <QActionGroup>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QSettings>

namespace Tandrel {

namespace {

// The language is read before the product record is filled, so the
// organisation is named here rather than taken from it.
const QString kSettingsOrganisation = QStringLiteral("Tandrel Loom 3 Pro");

// key is the settings entry with the menu action's check state, code is what ReadLanguageCode
// returns, and name is the text it stores under "type". English has no row because it is the
// fallback.
struct LanguageChoice {
    const char* key;
    int code;
    const char* name;
};

// Menu order, which decides when several are checked.
constexpr LanguageChoice kLanguageChoices[] = {
    {"actionKorean", kLanguageKorean, "Korean"},
    {"actionArabic", kLanguageArabic, "Arabic"},
    {"actionChinese", kLanguageChinese, "Chinese"},
    {"actionJapanese", kLanguageJapanese, "Japanese"},
    {"actionFrench", kLanguageFrench, "French"},
    {"actionRussian", kLanguageRussian, "Russian"},
    {"actionTurkish", kLanguageTurkish, "Turkish"},
    {"actionSpanish", kLanguageSpanish, "Spanish"},
    {"actionPortuguese_Brazil", kLanguagePortugueseBrazil, "Portuguese(Brazil)"},
};

// Equal to Qt::Checked, so a stored 0 or 1 does not select a language.
constexpr int kCheckedState = 2;

// text is the untranslated literal, which callers mark with QT_TRANSLATE_NOOP in the same
// "Utility" context so that the lookup finds it. The path goes in after translation because the
// lookup key contains the bare %s.
void ShowImageError(const char* text, const QString& path)
{
    QString message = QCoreApplication::translate("Utility", text);
    message.replace(QLatin1String("%s"), path);
    ShowInformationMessage(message);
}

}  // namespace

int ReadLanguageCode()
{
    QSettings settings(kSettingsOrganisation, QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("menu_Setting"));
    settings.beginGroup(QStringLiteral("menuLanguage"));
    settings.beginGroup(QStringLiteral("check"));

    int code = kLanguageEnglish;
    QString name = QStringLiteral("English");
    for (const LanguageChoice& choice : kLanguageChoices) {
        // A missing entry reads as 0. With both actionArabic and actionFrench at 2 the result is
        // Arabic, since the loop stops at the first hit.
        if (settings.value(QLatin1String(choice.key), 0).toInt() == kCheckedState) {
            code = choice.code;
            name = QLatin1String(choice.name);
            break;
        }
    }
    // Written on each call, for the English fallback too, so reading the language also changes the
    // settings.
    settings.setValue(QStringLiteral("type"), name);

    settings.endGroup();
    settings.endGroup();
    settings.endGroup();
    return code;
}

bool LoadPixmapFromImageFile(QPixmap& pixmap, const QString& path)
{
    const PictureDecoder::Result decoded = PictureDecoder::DecodeFile(path, PictureDecoder::Detection::Content);
    switch (decoded.status) {
    case PictureDecoder::Status::Decoded:
        break;
    case PictureDecoder::Status::Missing:
    case PictureDecoder::Status::UnknownFormat:
        ShowImageError(QT_TRANSLATE_NOOP("Utility", "Unsupported Image File Type (%s)"), path);
        return false;
    // For these two the decoder supplies its own message, which is shown as it is.
    case PictureDecoder::Status::TooLarge:
    case PictureDecoder::Status::Unreadable:
        ShowInformationMessage(decoded.message);
        return false;
    default:
        ShowImageError(QT_TRANSLATE_NOOP("Utility", "Image Loading Error!"), path);
        return false;
    }
    // The conversion makes a new bitmap, or null on failure, so the decoded and the converted one
    // each need an owner.
    const FreeImageBitmap converted(FreeImage_ConvertTo32Bits(decoded.bitmap.get()));
    if (!converted) {
        ShowImageError(QT_TRANSLATE_NOOP("Utility", "Image Loading Error!"), path);
        return false;
    }
    // 32-bit pixels are stored blue, green, red, alpha: the byte order of
    // ARGB32 on little-endian machines. Rows run bottom to top.
    const QImage wrapped(FreeImage_GetBits(converted.get()), int(FreeImage_GetWidth(converted.get())),
                         int(FreeImage_GetHeight(converted.get())), int(FreeImage_GetPitch(converted.get())),
                         QImage::Format_ARGB32);
    // wrapped only borrows the pixels held by converted. mirrored() makes an image with its own
    // memory, and its vertical flip puts the top row first, as QImage expects.
    pixmap = QPixmap::fromImage(wrapped.mirrored(false, true));
    return true;
}

namespace {

ViewCaptureAccess& CaptureAccess()
{
    // Built on first use with both pointers null, so it does not depend on the initialisation
    // order of other statics.
    static ViewCaptureAccess access;
    return access;
}

}  // namespace

void SetViewCaptureAccess(const ViewCaptureAccess& access)
{
    // Both pointers are replaced together; a default-constructed access turns capturing off again.
    CaptureAccess() = access;
}

std::unique_ptr<QPixmap> CaptureViewPixmap(const QSize& size, int view, int avatarDisplayMode, bool showAvatar,
                                           bool showCloth, bool showLoadedObjects, bool avatarXRay)
{
    const ViewCaptureAccess& access = CaptureAccess();
    if (access.capture == nullptr)
        return nullptr;
    // Takes ownership of the raw pointer, so the installed function must return a pixmap made with
    // new, or null.
    return std::unique_ptr<QPixmap>(
        access.capture(size, view, avatarDisplayMode, showAvatar, showCloth, showLoadedObjects, avatarXRay));
}

bool SaveViewImagePNG(const QString& path, const QSize& size, int view, int avatarDisplayMode, bool showAvatar,
                      bool showCloth, bool showLoadedObjects, bool avatarXRay)
{
    if (path.isEmpty())
        return false;
    const std::unique_ptr<QPixmap> pixmap =
        CaptureViewPixmap(size, view, avatarDisplayMode, showAvatar, showCloth, showLoadedObjects, avatarXRay);
    if (!pixmap)
        return false;

    // The picture is encoded in memory first, so an encoding failure returns before the target
    // file is opened.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!pixmap->save(&buffer, "PNG"))
        return false;
    // Written aside and renamed, so a failed write never leaves a cut picture.
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write, as on a full disk, counts as a failure and must not be committed.
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveProjectThumbnail(const QString& path)
{
    if (path.isEmpty())
        return false;
    const QString extension = GetFileExtension(path).toLower();
    int view = 0;
    bool showAvatar = false;
    bool showLoadedObjects = false;
    if (extension == QLatin1String("raze")) {
        view = 2;  // the current camera
        showAvatar = true;
        showLoadedObjects = true;
    } else if (extension == QLatin1String("zpac")) {
        view = 0;  // the default front camera
    } else {
        return false;
    }
    const ViewCaptureAccess& access = CaptureAccess();
    // This pointer is called directly below; the capture pointer gets its own check in
    // CaptureViewPixmap.
    if (access.avatarDisplayMode == nullptr)
        return false;
    // For "coat.zpac" this writes a 300 by 400 "coat.png" showing the cloth without avatar or
    // loaded objects.
    return SaveViewImagePNG(ReplaceFileExtension(path, QStringLiteral("png")), QSize(300, 400), view,
                            access.avatarDisplayMode(), showAvatar, true, showLoadedObjects, false);
}

void AddActionToGroup(QActionGroup* group, QAction* action)
{
    if (group && action)
        group->addAction(action);
}

void SetActionVisible(QAction* action, bool visible)
{
    if (action)
        action->setVisible(visible);
}

void SetActionEnabled(QAction* action, bool enabled)
{
    if (action)
        action->setEnabled(enabled);
}

void SetActionChecked(QAction* action, bool checked)
{
    if (action)
        action->setChecked(checked);
}

bool IsSelectClick()
{
    // Buttons and keys are compared as whole values, not bit by bit: the left button held with
    // another one fails, while Alt with a second modifier passes.
    const Library& library = Library::Instance();
    const int keys = library.GetCurrentModifierKeys();
    return library.GetCurrentMouseButtons() == ViewControlSettings::kLeftButton &&
           keys != ViewControlSettings::kAltMask && keys != ViewControlSettings::kSpaceMask;
}

bool IsOpenGL13Supported()
{
    if (glewInit() != GLEW_OK)
        return false;
    // glewInit fills these version flags, so they mean nothing before it has succeeded.
    return GLEW_VERSION_1_1 && GLEW_VERSION_1_2 && GLEW_VERSION_1_3;
}

int MapSideToDrawMode(bool flag, int side)
{
    if (side < 0 || side > 2) {
        // Should the assertion return, side is reset so that the result stays within 0 to 5.
        trAssert(false, __FILE__, __LINE__);
        side = 0;
    }
    // Side 1 gives mode 1 with the flag set and mode 4 with it clear.
    return flag ? side : side + 3;
}

}  // namespace Tandrel
