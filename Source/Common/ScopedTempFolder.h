#pragma once

#include <QString>

namespace Tandrel {

// A new private folder of the temporary folder for the length of one save or
// load, removed with everything in it when the object goes, unless kept.
class ScopedTempFolder {
public:
    ScopedTempFolder();
    // Takes charge of a folder made elsewhere (empty: none).
    explicit ScopedTempFolder(const QString& existing);
    ~ScopedTempFolder();
    ScopedTempFolder(const ScopedTempFolder&) = delete;
    ScopedTempFolder& operator=(const ScopedTempFolder&) = delete;

    // Ends with "/"; empty when no folder could be made.
    const QString& GetPath() const { return m_path; }
    bool IsValid() const { return !m_path.isEmpty(); }
    // Leaves the folder in place: what was loaded still refers to its files.
    void Keep() { m_kept = true; }

private:
    QString m_path;
    bool m_kept = false;
};

}  // namespace Tandrel
