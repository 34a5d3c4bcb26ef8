#pragma once

#include <GL/glew.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Tandrel {

class glShaderObject;

// A linked GLSL program of the 3D scene with named-uniform setters. Without
// GLSL nothing is created in GL, every operation does nothing and the setters
// report failure; while the program is disabled binding and setters do
// nothing and the setters report success. GL errors of every step are printed
// (CheckGLError).
class glShader {
public:
    glShader();
    glShader(const glShader&) = delete;
    glShader& operator=(const glShader&) = delete;
    virtual ~glShader();

    // The owner's label of the program: 0 main, 1 partial physical property,
    // 2 overlay, 3 cartoon.
    int GetKind() const { return m_kind; }
    void SetKind(int kind) { m_kind = kind; }

    GLuint GetProgram() const { return m_program; }
    bool IsLinked() const { return m_linked; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    // The program deletes its shader objects when it is destroyed.
    void SetOwnsObjects(bool owns) { m_ownsObjects = owns; }
    const std::vector<glShaderObject*>& GetObjects() const { return m_objects; }

    // Appends the object, compiling it first when needed (an object that
    // does not compile is not appended).
    void AddShader(glShaderObject* object);
    bool Link();
    // Builds the program again from its stages with these preprocessor lines
    // after each stage's #version line, when they differ from the ones it was
    // last built with; the uniforms set by name keep their values. The
    // program's GL name may change. False, keeping the program as it was,
    // when the new one does not compile or link.
    bool Specialise(const std::string& definitions);
    const std::string& GetSpecialisation() const { return m_definitions; }
    // A program whose stages read only the first TR_TEXTURE_UNITS texture
    // units is built, besides the specialisation, for the units the texture
    // codes of the fog state reach (EncodeFlagsInFogEnd), none when no code
    // changes the surface; each build is kept, so a material with other
    // units switches programs instead of building one. Off (the stages' own
    // units) by default.
    void SetVariesByTextureUnits(bool varies) { m_variesByTextureUnits = varies; }
    // Switches to the build for this many units (0 to kLitTextureUnits, at
    // least 1 while a seam line is drawn) when the program varies by them;
    // the uniforms keep their values.
    void UseTextureUnits(int units);
    // The units the program is built for, kStagesOwnUnits when it was not
    // built for any.
    int GetTextureUnits() const { return m_textureUnits; }
    static constexpr int kStagesOwnUnits = -1;
    // "bSeamLine" 1 or 0. A seam line draws unit 0's texel, so while it is
    // on a program that varies by texture units reads at least that unit;
    // such a program switches to a build that computes the line's colour
    // alone (TR_SEAM_LINE 1), every lit term of which the line leaves out.
    void SetSeamLine(bool on);
    // "bUseNormal" 1 or 0; a program that varies by texture units is also
    // built without the normal map's read for materials that have none
    // (TR_NORMAL_MAP 0).
    void SetNormalMap(bool on);
    // Whether the program's build reads the normal map.
    bool ReadsNormalMap() const { return m_normalMap; }
    // A program that varies by texture units is also built without the
    // specular term, for a material whose specular colour is 0 (see
    // FrontMaterialHasSpecular); on by default.
    void SetSpecular(bool on);
    bool HasSpecular() const { return m_specular; }
    // The linker's log, or a bracketed message when there is none.
    std::string GetLinkerLog();

    // Makes the program current when it exists, is linked and enabled.
    void Bind();
    // Makes no program current while enabled.
    void Unbind();

    // -1, printing `Error: can't find uniform variable "name"`, when the
    // program has no such uniform.
    GLint GetUniformLocation(const char* name);
    // With a name the location is looked up, else the given one is used. A
    // named uniform that the current build leaves out but the stages' own
    // program has is kept, with success, for the builds that read it.
    bool SetUniformFloat(const char* name, float value, GLint location = -1);
    bool SetUniformVec2(const char* name, float x, float y, GLint location = -1);
    bool SetUniformInt(const char* name, int value, GLint location = -1);

    // "shadowMap" and "uShadowMapIndex" on the last texture unit, or
    // "uShadowMapIndex" -1 when off.
    void SetShadowMapUnit(bool on);
    // GL_FOG_END 940009 when the first unit is textured, 9 otherwise; then
    // "textureUnit" 1 and "positionOffset" 0.075.
    void SetTextureUnitPass(bool firstUnitTextured);
    // "textureUnit" 0 and "positionOffset" 0.
    void EndTextureUnitPass();
    void SetPositionOffset(float offset);
    // Binds the program for flat marks over the scene, pulled toward the
    // viewer by the offset. The first unit's code in GL_FOG_END is cleared:
    // a textured draw before leaves its own, and the marks would take the
    // colours of the texture still bound. The caller saves GL_FOG_BIT.
    void BindForMarks(float positionOffset);

private:
    // A uniform's last value set by name, for a program built again.
    struct SetValue {
        std::string name;
        std::function<void(GLint)> apply;
    };

    // Whether a setter goes on to GL; result holds its answer otherwise.
    bool SettersReach(bool& result) const;
    // The checks every uniform setter shares; apply sets the found location.
    bool SetUniform(const char* name, GLint location, const std::function<void(GLint)>& apply);
    void RememberValue(const char* name, const std::function<void(GLint)>& apply);
    // Sets the remembered values on the program, which is current.
    void RestoreValues();
    // The caller's definitions with those of the texture units, the normal
    // map and the specular term, or of the seam line's build.
    std::string DefinitionsFor(const std::string& definitions, int units, bool normalMap, bool specular,
                               bool seamLine) const;
    // Makes the build of these definitions (the stages' own program for
    // none) the program, building it when there is none: false, keeping the
    // program, when it does not compile or link.
    bool UseBuild(const std::string& definitions);
    // The stages compiled with the definitions and linked; 0 on failure.
    GLuint Build(const std::string& definitions, std::vector<std::unique_ptr<glShaderObject>>& stages) const;

    // A program built from the stages with definitions.
    struct Built {
        std::string definitions;
        GLuint program = 0;
        std::vector<std::unique_ptr<glShaderObject>> stages;
    };

    int m_kind = 0;
    GLuint m_program = 0;
    // The program linked from m_objects.
    GLuint m_stagesProgram = 0;
    std::string m_linkerLog;
    bool m_linked = false;
    std::vector<glShaderObject*> m_objects;
    bool m_ownsObjects = false;
    std::vector<Built> m_builds;
    // The caller's definitions, and all of m_program's.
    std::string m_definitions;
    std::string m_programDefinitions;
    bool m_variesByTextureUnits = false;
    int m_textureUnits = kStagesOwnUnits;
    bool m_seamLine = false;
    bool m_normalMap = true;
    bool m_specular = true;
    std::vector<SetValue> m_values;
    bool m_enabled = true;
};

// Passes one flag to the GLSL programs through the fixed-function fog
// state: GL_FOG_START 1.0 when on, 0.0 when off.
void SetFogStartFlag(bool on);

// Passes a short list of small codes (0 to 5, one per texture unit) to the
// GLSL programs as decimal digits of GL_FOG_END: the value starts at 9 with a
// weight of 100000; each code c adds weight * (9 - c), other values add
// nothing; the weight is divided by 10 after every code. At most as many codes
// as the driver has texture units are used. With count 0 the value is 9.
void EncodeFlagsInFogEnd(glShader* shader, int count, const int codes[]);

// Whether GL's front material has a specular colour other than 0, which
// the lit programs' specular term needs.
bool FrontMaterialHasSpecular();

// The driver's fixed-function texture unit count.
int GetMaxTextureUnits();

// The texture units whose codes the lit programs read.
constexpr int kLitTextureUnits = 4;

}  // namespace Tandrel
