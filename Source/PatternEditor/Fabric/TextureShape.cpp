/*
 * Builds picture-carrying outlines and balances the reference each one holds on its texture. The
 * constructor from positions loads the default picture and takes a reference, the copying
 * constructor leaves the pointer null, and the destructor releases whatever is held.
 */
#include "PatternEditor/Fabric/TextureShape.h"

#include "Common/PathUtility.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer2D.h"

namespace Tandrel {

const QString& TextureShape::DefaultPicturePath()
{
    static const QString path = QStringLiteral(u"Model/Texture/체크/jrsy28_1.jpg");
    return path;
}

TextureShape::TextureShape(const std::vector<vec2>& positions, Transformer2D* parent, bool closed)
{
    InitFromPositions(positions, parent, closed, false);
    // The shape initialisers stamp the plain shape's type.
    SetType(kElementTypeTextureShape);
    // From the program's data tree, whatever the working folder.
    m_pTexture = Library::Instance().LoadTexture(GetApplicationDirPath() + DefaultPicturePath(), QString());
    // Loading may give null; the reference taken here pairs with ReleaseTexture in the destructor.
    if (m_pTexture != nullptr)
        m_pTexture->PlusRefer();
}

TextureShape::TextureShape(TextureShape& source, bool mirror, const vec2& offset)
{
    InitFromShape(source, mirror, offset, nullptr, false);
    SetType(kElementTypeTextureShape);
}

TextureShape::~TextureShape()
{
    if (m_pTexture != nullptr)
        Library::Instance().ReleaseTexture(m_pTexture);
}

}  // namespace Tandrel
