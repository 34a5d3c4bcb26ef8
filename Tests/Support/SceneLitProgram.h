#pragma once
// The scene's lit program for the drawing tests.
#include <GL/glew.h>

#include "Common/PathUtility.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/glShaderManager.h"

#include <QFile>
#include <QString>

#include <array>

namespace Tandrel::Test {

// The lit program built from the shipped shader files as the 3D window sets
// it up: the material samplers on units 0 to 3, no shadow map, lighting on
// (with no light, the colour is the look's emission). Null when it cannot be
// built; the manager owns it.
inline glShader* LoadSceneLitProgram(glShaderManager& programs)
{
    const auto path = [](const char* name) {
        return QFile::encodeName(GetApplicationDirPath() + QStringLiteral("Source/Shader/") + QLatin1String(name));
    };
    glShader* program =
        programs.LoadFromFile(path("TRVertexShader.h").constData(), path("TRFragmentShader.h").constData());
    if (program == nullptr)
        return nullptr;
    program->Bind();
    const std::array<const char*, 4> samplers = {"sTexture0", "sTexture1", "sTexture2", "sTexture3"};
    for (size_t unit = 0; unit < samplers.size(); ++unit)
        program->SetUniformInt(samplers[unit], static_cast<int>(unit));
    program->SetShadowMapUnit(true);
    program->SetUniformInt("uShadowMapIndex", -1);
    program->SetUniformInt("bUseLight", 1);
    program->Unbind();
    return program;
}

}  // namespace Tandrel::Test
