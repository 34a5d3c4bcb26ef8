#pragma once

#include "Math/vec2.h"
#include "PatternEditor/Model/Shape2D.h"

#include <QString>
#include <vector>

namespace Tandrel {

class Texture;
class Transformer2D;

// An outline placed on a pattern that carries a picture (element type 25).
// The pattern editor makes one from a dragged rectangle; patterns copy them
// with themselves. The shape holds one reference on its picture and gives it
// back when it goes.
class TextureShape : public Shape2D {
public:
    // The picture a new texture shape starts with, in the program's data tree.
    static const QString& DefaultPicturePath();

    // The outline through the positions, placed under parent, with the
    // default picture when it loads (no picture otherwise).
    TextureShape(const std::vector<vec2>& positions, Transformer2D* parent, bool closed);
    // The source's outline (mirrored when asked) moved by offset; the copy
    // has no picture.
    TextureShape(TextureShape& source, bool mirror, const vec2& offset);
    TextureShape(const TextureShape&) = delete;
    TextureShape& operator=(const TextureShape&) = delete;
    ~TextureShape() override;

    // Null when the shape has no picture.
    Texture* GetTexture() const { return m_pTexture; }

private:
    Texture* m_pTexture = nullptr;
};

}  // namespace Tandrel
