#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace Tandrel {

// A value snapshot of one file's identity at the moment it was taken. The
// path "NULL" is the conventional content of a record that names no file.
class TRFileInfo {
public:
    TRFileInfo() = default;
    virtual ~TRFileInfo();
    TRFileInfo(const TRFileInfo&) = default;
    TRFileInfo& operator=(const TRFileInfo&) = default;

    // Stores the path unchanged and fills the rest from the file it names now.
    void SetFile(const QString& path);

    // True when the file exists and has the recorded name, size and
    // modification time; the folder is not compared, so a moved file matches.
    bool IsSameFile(const QFileInfo& file) const;

    // Index of the first path whose file name equals the recorded one
    // (case-sensitive); the number of paths when none does.
    int IndexIn(const QStringList& paths) const;

    const QString& GetFilePath() const { return m_filePath; }
    const QString& GetFileName() const { return m_fileName; }
    const QString& GetBundleName() const { return m_bundleName; }
    const QDateTime& GetLastModified() const { return m_lastModified; }
    int64_t GetSize() const { return m_size; }
    const QString& GetSuffix() const { return m_suffix; }
    // The path without the file name, as QFileInfo::path gives it (no trailing "/").
    const QString& GetFolder() const { return m_folder; }
    bool Exists() const { return m_exists; }

private:
    QString m_filePath;
    QString m_fileName;
    QString m_bundleName;
    QDateTime m_lastModified;
    int64_t m_size = 0;
    QString m_suffix;
    QString m_folder;
    bool m_exists = false;
};

}  // namespace Tandrel
