/*
 * Puts a stdio stream in front of a SaveFile by duplicating its descriptor. Both members are set
 * together at the end of a successful construction, or both stay null. Commit closes the stream
 * first and then lets the SaveFile replace the target.
 */
#include "Common/StdioSaveFile.h"

#include "Common/SaveFile.h"

#include <QFile>
#include <unistd.h>

namespace Tandrel {

StdioSaveFile::StdioSaveFile(const QString& path)
{
    auto saveFile = std::make_unique<SaveFile>(path);
    if (!saveFile->open(QIODevice::WriteOnly))
        return;
    // The stream gets a descriptor of its own; closing it leaves the save
    // file's descriptor for the commit.
    const int descriptor = ::dup(saveFile->handle());
    m_stream = descriptor >= 0 ? ::fdopen(descriptor, "wb") : nullptr;
    if (m_stream == nullptr) {
        // A failed fdopen does not take over the descriptor, so it has to be closed here.
        if (descriptor >= 0)
            ::close(descriptor);
        saveFile->cancelWriting();
        return;
    }
    m_saveFile = std::move(saveFile);
}

StdioSaveFile::~StdioSaveFile()
{
    Cancel();
}

bool StdioSaveFile::Commit()
{
    if (m_stream == nullptr)
        return false;
    // The error flag must be read before fclose ends the stream. fclose writes out what is still
    // buffered, so a full disk may show only in its result.
    const bool written = std::ferror(m_stream) == 0;
    const bool closed = std::fclose(m_stream) == 0;
    m_stream = nullptr;
    if (!written || !closed) {
        Cancel();
        return false;
    }
    const bool committed = m_saveFile->commit();
    m_saveFile.reset();
    return committed;
}

void StdioSaveFile::Cancel()
{
    if (m_stream != nullptr) {
        std::fclose(m_stream);
        m_stream = nullptr;
    }
    if (m_saveFile != nullptr) {
        m_saveFile->cancelWriting();
        m_saveFile.reset();
    }
}

}  // namespace Tandrel
