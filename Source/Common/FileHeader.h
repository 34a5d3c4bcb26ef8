#pragma once

#include <QByteArray>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>

namespace Tandrel {

class StdioSaveFile;

// The file types of the common header, in the order magics are matched.
enum FileTypeMagic : int {
    kFileTypeZPAC = 0,
    kFileTypeRAZE = 1,
    kFileTypeAVT = 2,
    kFileTypePOS = 3,
    kFileTypeAVS = 4,
    kFileTypeMEA = 5,
    kFileTypeANM = 6,
    kFileTypeMTN = 7,
    kFileTypeFAB = 8,
    kFileTypeZFAB = 9,
    kFileTypeARR = 10,
    kFileTypePAN = 11,
    kFileTypeTCO = 12,
    kFileTypeCMP = 13,
    kFileTypeCMT = 14,
    kFileTypeSTP = 15,
    kFileTypePSP = 16,
};
inline constexpr int kFileTypeCount = 17;
inline constexpr int kFileTypeUnknown = 999;

// Access kinds: the whole file through QFile, or a C stream whose body the
// caller writes or reads itself. Both produce and accept the same bytes.
inline constexpr int kHeaderAccessQFile = 0;
inline constexpr int kHeaderAccessStdio = 1;

// How a thumbnail is taken of the 3D view. The main frame installs the
// capture; without it no thumbnail is made, and a type that needs one cannot
// be written.
struct ThumbnailView {
    int camera = 0;                // 0 default front view, 1 back view, 2 the current camera
    int avatarDisplayMode = -1;    // kCurrentAvatarDisplayMode, or 1 shaded, 2 fill only, 3 wireframe
    bool showAvatar = false;
    bool showCloth = false;
    bool showSceneProps = false;
    bool avatarXRay = false;
};
inline constexpr int kCurrentAvatarDisplayMode = -1;
inline const QSize kThumbnailSize(300, 400);
// Returns the view scaled to fit the size, or a null pixmap when there is no view.
using ViewCaptureFunction = std::function<QPixmap(const QSize& size, const ThumbnailView& view)>;
void SetViewCaptureFunction(ViewCaptureFunction capture);

// The common header of every own binary file: a 16-byte type magic, the
// format word and the size of the field block, then the offsets and sizes of
// thumbnail and body, creation and modification times with user numbers,
// five strings and the program version; after it an optional PNG thumbnail
// and the body. All integers little-endian.
//
// A header lives for one read (mode "r") or one write (mode "w"). Writes go
// through a temporary file that replaces the target only when complete, so a
// failed save leaves the file that was there untouched.
class FileHeader {
public:
    FileHeader(const QString& path, int accessKind, int type, const QString& mode);
    // Reads the header, taking the type from the magic found.
    FileHeader(const QString& path, int accessKind);
    ~FileHeader();
    FileHeader(const FileHeader&) = delete;
    FileHeader& operator=(const FileHeader&) = delete;

    bool IsValid() const { return m_valid; }
    int GetType() const { return m_type; }
    bool HasThumbnail() const;

    // The thumbnail written with the header, in place of a captured one.
    void SetThumbnail(const QPixmap& thumbnail);
    // Mode "r": reads and decodes the thumbnail on the first call. False when
    // the header has none, the bytes cannot be read or do not decode.
    bool GetThumbnail(QPixmap& thumbnail);
    // Mode "r": the thumbnail read and decoded as an image on every call,
    // without the pixmap the window system makes, so that it can be read
    // away from the GUI thread. False as for GetThumbnail.
    bool ReadThumbnailImage(QImage& thumbnail) const;

    void GetVersion(uint32_t& major, uint32_t& minor, uint32_t& patch, uint32_t& build) const;
    int64_t GetCreationTime() const { return m_creationTime; }  // ms since 1970-01-01 UTC
    uint32_t GetCreationUser() const { return m_creationUser; }
    int64_t GetModificationTime() const { return m_modificationTime; }
    uint32_t GetModificationUser() const { return m_modificationUser; }
    QString GetUserName() const { return m_strings[0]; }
    QString GetProductText() const { return m_strings[4]; }
    uint32_t GetBodyOffset() const { return m_bodyOffset; }
    uint32_t GetBodySize() const { return m_bodySize; }

    // Access kind 0, mode "w".
    bool SetBody(const QByteArray& body);
    // Takes the whole file as the body and deletes it; the file stays when it
    // is missing, empty or unreadable, or when the header takes no body.
    bool SetBodyFromFile(const QString& path);
    bool Write();

    // Access kind 0, mode "r": the body, read on the first call.
    bool ReadBody(QByteArray& body);

    // Access kind 1. Mode "w": writes the header and hands out the stream at
    // the body; the caller writes the body and calls FinishBodyFile, which
    // stores the body size and puts the file in place. A write never finished
    // is dropped on destruction. Mode "r": the stream of a valid header at the
    // body; the header closes it on destruction.
    bool GetBodyFile(FILE** file);
    bool FinishBodyFile(FILE* file);

private:
    void ReadHeader();
    bool ReadQFile();
    bool ReadStdio();
    bool MatchMagic(const QByteArray& magic);
    struct Fields;
    void TakeFields(int32_t formatWord, int32_t blockSize, const Fields& fields);
    void FillForWrite();
    bool ComputeLayout(QByteArray& fieldBlock, QByteArray& thumbnailPng);
    QByteArray SerializeFieldBlock() const;
    QByteArray BuildHeaderBytes(const QByteArray& fieldBlock, const QByteArray& thumbnailPng) const;
    bool WriteStdio();
    void CaptureThumbnail();
    bool IsThumbnailType() const;
    bool ReadFileRange(uint32_t offset, uint32_t size, QByteArray& bytes) const;
    void CloseStream();

    QString m_path;
    int m_accessKind = kHeaderAccessQFile;
    int m_type = kFileTypeUnknown;
    QString m_mode;
    bool m_valid = false;
    bool m_keepCreation = false;
    QByteArray m_magic;
    int32_t m_formatWord = 0;
    int32_t m_blockSize = 0;
    uint32_t m_thumbnailOffset = 0;
    uint32_t m_thumbnailSize = 0;
    uint32_t m_bodyOffset = 0;
    uint32_t m_bodySize = 0;
    int64_t m_creationTime = 0;
    uint32_t m_creationUser = 0;
    int64_t m_modificationTime = 0;
    uint32_t m_modificationUser = 0;
    QString m_strings[5];  // user name, three reserved strings, product text
    uint32_t m_version[4] = {0, 0, 0, 0};
    QPixmap m_thumbnail;
    bool m_thumbnailLoaded = false;
    QByteArray m_body;
    bool m_bodyLoaded = false;
    FILE* m_file = nullptr;
    std::unique_ptr<StdioSaveFile> m_saveFile;  // kind 1 write in progress
};

// fopen for exactly "w", "wb", "r" and "rb"; null for any other mode.
FILE* OpenFileByMode(const QString& path, const char* mode);
FILE* OpenFileByMode(const char* path, const char* mode);
// Kind 0 "wb", 1 "w", 2 "rb", 3 "r"; null for any other kind.
FILE* OpenFileByKind(const QString& path, int kind);
FILE* OpenFileByKind(const char* path, int kind);

}  // namespace Tandrel
