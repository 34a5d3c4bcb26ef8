#pragma once

#include <QString>
#include <cstdio>
#include <memory>

namespace Tandrel {

class SaveFile;

// A stdio stream onto a file written aside: the file at the path is replaced
// only by Commit, once everything was written and the stream closed without
// error. Destroyed uncommitted, it leaves whatever was at the path untouched.
// A path naming something other than a regular file (a named pipe, a device)
// is refused: it is never opened, since opening a pipe nobody reads would
// wait for ever.
class StdioSaveFile {
public:
    explicit StdioSaveFile(const QString& path);
    ~StdioSaveFile();
    StdioSaveFile(const StdioSaveFile&) = delete;
    StdioSaveFile& operator=(const StdioSaveFile&) = delete;

    // The binary stream to write; null when the file cannot be had.
    FILE* Get() const { return m_stream; }
    // Closes the stream and moves the file into place; false when anything
    // failed, the path then keeping what it held.
    bool Commit();

private:
    void Cancel();

    std::unique_ptr<SaveFile> m_saveFile;
    FILE* m_stream = nullptr;
};

}  // namespace Tandrel
