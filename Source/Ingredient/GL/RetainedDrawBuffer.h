#pragma once

#include <QObject>
#include <QPointer>

#include <cstddef>
#include <vector>

namespace Tandrel {

// A GL array buffer holding vertex data that is drawn frame after frame.
// Each frame hands over its data; the buffer is uploaded again only when
// the bytes differ from the last ones uploaded, so a still scene costs a
// comparison instead of a copy into the driver (and the fresh pages the
// driver would fault in for it). The buffer is made in the share group of
// the context that draws, and made again when a later draw comes from
// another group.
class RetainedDrawBuffer {
public:
    RetainedDrawBuffer() = default;
    RetainedDrawBuffer(const RetainedDrawBuffer&) = delete;
    RetainedDrawBuffer& operator=(const RetainedDrawBuffer&) = delete;
    ~RetainedDrawBuffer();

    // Binds to GL_ARRAY_BUFFER a buffer holding exactly these bytes,
    // uploading them first when they changed. False, with nothing bound,
    // without a current context or with no data.
    bool Bind(const void* data, size_t bytes);
    // For a draw from interleaved floats: binds the buffer with them when
    // there is one and it can hold them, else unbinds GL_ARRAY_BUFFER so the
    // draw reads the array itself. True when the buffer is bound.
    static bool BindVertices(RetainedDrawBuffer* buffer, const std::vector<float>& vertices);
    // The pointer argument of an attribute starting at that float of the
    // first vertex: an offset into the bound buffer, or into the array.
    static const void* AttributeAt(bool fromBuffer, const std::vector<float>& vertices, size_t floats);
    // How many uploads the buffer has taken; a still scene adds none.
    size_t UploadCount() const { return m_UploadCount; }

private:
    std::vector<std::byte> m_Uploaded;
    QPointer<QObject> m_Group;
    unsigned m_Buffer = 0;
    size_t m_UploadCount = 0;
};

}  // namespace Tandrel
