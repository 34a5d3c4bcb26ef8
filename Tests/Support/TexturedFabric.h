#pragma once

#include "Ingredient/Texture.h"
#include "PatternEditor/Fabric/Fabric.h"

namespace Tandrel::Test {

// A fabric whose faces all show one texture, without loading a picture.
class TexturedFabric : public Fabric {
public:
    Texture* GetFaceTexture(uint32_t /*faceSide*/) override { return &m_texture; }

    Texture m_texture;
};

}  // namespace Tandrel::Test
