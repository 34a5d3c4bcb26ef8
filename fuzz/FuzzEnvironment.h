#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace Tandrel::Fuzz {

struct StreamCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using Stream = std::unique_ptr<FILE, StreamCloser>;

// What every fuzz target needs once per process: a GUI application on the
// offscreen platform (pictures and thumbnails need one), settings and the
// program's temporary folder inside a private folder of this process (0700,
// made once, removed at exit), and a message sink that keeps boxes off the
// screen. A fatal error box aborts: a file that makes the program quit is a
// finding. Parallel loops run on one thread.
class FuzzEnvironment {
public:
    static FuzzEnvironment& Instance();

    FuzzEnvironment(const FuzzEnvironment&) = delete;
    FuzzEnvironment& operator=(const FuzzEnvironment&) = delete;

    // The private folder, without a trailing slash.
    const QString& GetFolder() const { return m_folder; }
    // Writes the bytes to a file of that name in a fresh, empty work folder
    // inside the private folder and returns its path. The work folder is
    // emptied again on the next call.
    QString WriteInput(const QString& fileName, const uint8_t* data, size_t size);
    QString WriteInput(const QString& fileName, const QByteArray& bytes);
    // The work folder of the current input, without a trailing slash.
    QString GetWorkFolder() const;
    // A read-only stream over the bytes, positioned at 0; no file is made.
    static Stream OpenMemoryStream(const uint8_t* data, size_t size);

private:
    FuzzEnvironment();
    ~FuzzEnvironment();

    QString m_folder;
};

}  // namespace Tandrel::Fuzz
