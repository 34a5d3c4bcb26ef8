/*
 * Array-buffer uploads are skipped here by comparing each draw's bytes with a CPU copy of the last
 * ones sent. Bind finds or makes the buffer for the current context group, and BindVertices falls
 * back to the caller's array when Bind fails. Its result has to be passed to AttributeAt for the
 * same draw, since that decides between offset and address.
 */
#include <GL/glew.h>

#include "Ingredient/GL/RetainedDrawBuffer.h"

#include "Common/CurrentGLContext.h"

#include <cstring>

namespace Tandrel {

RetainedDrawBuffer::~RetainedDrawBuffer()
{
    // The name belongs to its context group; once that is gone, so is the name.
    if (m_Buffer != 0 && m_Group != nullptr && CurrentGLContextGroup() == m_Group) {
        const GLuint name = m_Buffer;
        glDeleteBuffers(1, &name);
    }
}

bool RetainedDrawBuffer::Bind(const void* data, size_t bytes)
{
    QObject* group = CurrentGLContextGroup();
    if (group == nullptr || data == nullptr || bytes == 0)
        return false;
    if (m_Buffer == 0 || m_Group != group) {
        // A name of another group is not ours to free here.
        GLuint name = 0;
        glGenBuffers(1, &name);
        if (name == 0)
            return false;
        m_Buffer = name;
        m_Group = group;
        // A new name has no storage: with the old copy kept, equal bytes would pass for uploaded.
        m_Uploaded.clear();
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_Buffer);
    const bool same = m_Uploaded.size() == bytes && std::memcmp(m_Uploaded.data(), data, bytes) == 0;
    if (same)
        return true;
    const auto* first = static_cast<const std::byte*>(data);
    if (m_Uploaded.size() == bytes) {
        // Equal size implies existing storage of that size, because the copy is emptied with each
        // new name.
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
    } else {
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data, GL_DYNAMIC_DRAW);
    }
    m_Uploaded.assign(first, first + bytes);
    ++m_UploadCount;
    return true;
}

bool RetainedDrawBuffer::BindVertices(RetainedDrawBuffer* buffer, const std::vector<float>& vertices)
{
    if (buffer != nullptr && buffer->Bind(vertices.data(), vertices.size() * sizeof(float)))
        return true;
    // With a buffer still bound, GL would take the array's address for an offset.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return false;
}

const void* RetainedDrawBuffer::AttributeAt(bool fromBuffer, const std::vector<float>& vertices, size_t floats)
{
    if (fromBuffer)
        return reinterpret_cast<const void*>(floats * sizeof(float));
    return vertices.data() + floats;
}

}  // namespace Tandrel
