/*
 * Links a GLSL program from added stages and swaps it for variants of itself, made by inserting
 * #define lines into the stages' sources. Stages come first through AddShader, then Link; until a
 * link succeeds no variant is built. Each choice of texture units, normal map, specular term or
 * seam line becomes part of one definitions text, and UseBuild finds the program kept under that
 * text or builds it. Uniforms set by name are remembered and replayed on a switch, because every
 * GL program holds its own values.
 */
#include "Ingredient/GL/glShader.h"

#include "Ingredient/GL/GLProbe.h"
#include "Ingredient/GL/glShaderObject.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

namespace Tandrel {

namespace {

constexpr const char* kGlShaderSource = "Source/Ingredient/glShader";

void ReportMissingUniform(const char* name)
{
    std::printf("Error: can't find uniform variable \"%s\"\n", name);
}

// The source with the lines after its #version line (at its start when it
// has none).
std::string WithDefinitions(const std::string& source, const std::string& definitions)
{
    const size_t version = source.find("#version");
    if (version == std::string::npos)
        return definitions + "\n#line 1\n" + source;
    const size_t lineEnd = source.find('\n', version);
    // The #version line ends the text without a newline, so one is added to keep the definitions
    // off that line.
    if (lineEnd == std::string::npos)
        return source + "\n" + definitions + "\n";
    // The compiler's line numbers stay those of the file.
    const auto end = source.begin() + static_cast<std::ptrdiff_t>(lineEnd);
    const auto versionLine = std::count(source.begin(), end, '\n') + 1;
    return source.substr(0, lineEnd + 1) + definitions + "\n#line " + std::to_string(versionLine + 1) + "\n" +
           source.substr(lineEnd + 1);
}

// Any kind other than kVertex yields a fragment stage.
std::unique_ptr<glShaderObject> MakeStage(unsigned kind)
{
    if (kind == glShaderObject::kVertex)
        return std::make_unique<aVertexShader>();
    return std::make_unique<aFragmentShader>();
}

}  // namespace

glShader::glShader()
{
    InitGLExtensions();
    if (IsGLSLAvailable()) {
        // Both names start as the same program. UseBuild later moves m_program alone, while
        // m_stagesProgram stays the one linked from m_objects.
        m_program = glCreateProgram();
        m_stagesProgram = m_program;
        CheckGLError(kGlShaderSource, __LINE__);
    } else {
        std::printf("**ERROR: OpenGL Shading Language is NOT available!\n");
    }
}

// Deletes m_stagesProgram and the kept builds but not m_program by name, since m_program is one of
// these and would be deleted twice. The builds' own stages go with m_builds after this body.
glShader::~glShader()
{
    if (IsGLSLAvailable() && m_stagesProgram != 0) {
        for (glShaderObject* object : m_objects)
            glDetachShader(m_stagesProgram, object->GetShader());
        glDeleteProgram(m_stagesProgram);
        for (const Built& built : m_builds)
            glDeleteProgram(built.program);
        CheckGLError(kGlShaderSource, __LINE__);
    }
    if (m_ownsObjects) {
        for (glShaderObject* object : m_objects)
            delete object;
    }
}

// Stores the pointer without taking ownership unless SetOwnsObjects is on. A rejected object never
// enters m_objects, so the destructor does not delete it.
void glShader::AddShader(glShaderObject* object)
{
    if (object == nullptr || !IsGLSLAvailable())
        return;
    if (!object->IsCompiled()) {
        std::printf("**warning** please compile program before adding object! trying to compile now...\n");
        if (!object->Compile()) {
            std::printf("...compile ERROR!\n");
            return;
        }
        std::printf("...ok!\n");
    }
    m_objects.push_back(object);
}

bool glShader::Link()
{
    if (!IsGLSLAvailable())
        return false;
    if (m_linked) {
        std::printf("**warning** Object is already linked, trying to link again\n");
        // Attaching a shader that is already attached is a GL error, so the stages come off before
        // the loop below attaches them again.
        for (glShaderObject* object : m_objects) {
            glDetachShader(m_program, object->GetShader());
            CheckGLError(kGlShaderSource, __LINE__);
        }
    }
    for (glShaderObject* object : m_objects) {
        glAttachShader(m_program, object->GetShader());
        CheckGLError(kGlShaderSource, __LINE__);
    }
    glLinkProgram(m_program);
    CheckGLError(kGlShaderSource, __LINE__);
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    CheckGLError(kGlShaderSource, __LINE__);
    if (status != 0) {
        m_linked = true;
        return true;
    }
    std::printf("**linker error**\n");
    return false;
}

// Unchanged definitions return m_linked, so a program that is not linked answers false here as
// well. m_definitions takes the new text only after UseBuild succeeds, which lets the same request
// be tried again after a failure.
bool glShader::Specialise(const std::string& definitions)
{
    if (!IsGLSLAvailable() || !m_linked || definitions == m_definitions)
        return m_linked;
    if (!UseBuild(DefinitionsFor(definitions, m_textureUnits, m_normalMap, m_specular, m_seamLine)))
        return false;
    m_definitions = definitions;
    return true;
}

void glShader::UseTextureUnits(int units)
{
    // Clamping comes before the comparison: with a seam line on and one unit built, a request for
    // 0 becomes 1 and causes no switch.
    units = std::clamp(units, m_seamLine ? 1 : 0, kLitTextureUnits);
    if (!m_variesByTextureUnits || !IsGLSLAvailable() || !m_linked || units == m_textureUnits)
        return;
    if (UseBuild(DefinitionsFor(m_definitions, units, m_normalMap, m_specular, m_seamLine)))
        m_textureUnits = units;
}

void glShader::SetSeamLine(bool on)
{
    // Set before any switch so that the value is already remembered when UseBuild replays the
    // uniforms.
    SetUniformInt("bSeamLine", on ? 1 : 0);
    const bool was = m_seamLine;
    // Must precede UseTextureUnits, which reads m_seamLine for its lower bound and its
    // definitions. From 0 units, that call already selects the one-unit seam line build, and the
    // UseBuild below then returns at once.
    m_seamLine = on;
    if (on && m_textureUnits == 0)
        UseTextureUnits(1);
    // The line's build; should it fail, the uniform picks the line's colour.
    if (m_variesByTextureUnits && IsGLSLAvailable() && m_linked && on != was)
        UseBuild(DefinitionsFor(m_definitions, m_textureUnits, m_normalMap, m_specular, on));
}

// The uniform is sent to every program, varying or not; only the build switch depends on
// m_variesByTextureUnits. m_normalMap changes after a successful switch, so it describes the build
// in use.
void glShader::SetNormalMap(bool on)
{
    SetUniformInt("bUseNormal", on ? 1 : 0);
    if (!m_variesByTextureUnits || !IsGLSLAvailable() || !m_linked || on == m_normalMap)
        return;
    if (UseBuild(DefinitionsFor(m_definitions, m_textureUnits, on, m_specular, m_seamLine)))
        m_normalMap = on;
}

void glShader::SetSpecular(bool on)
{
    if (!m_variesByTextureUnits || !IsGLSLAvailable() || !m_linked || on == m_specular)
        return;
    if (UseBuild(DefinitionsFor(m_definitions, m_textureUnits, m_normalMap, on, m_seamLine)))
        m_specular = on;
}

// The result is also the key under which a build is kept, so the order of the lines must stay
// fixed. Default settings with no caller definitions give an empty text, which UseBuild takes as
// the stages' own program. Two units without normal map give "#define TR_TEXTURE_UNITS 2" and
// "#define TR_NORMAL_MAP 0" on separate lines.
std::string glShader::DefinitionsFor(const std::string& definitions, int units, bool normalMap, bool specular,
                                     bool seamLine) const
{
    std::string all = definitions;
    const auto add = [&all](const std::string& line) { all += (all.empty() ? "" : "\n") + line; };
    if (units != kStagesOwnUnits)
        add("#define TR_TEXTURE_UNITS " + std::to_string(units));
    if (!normalMap)
        add("#define TR_NORMAL_MAP 0");
    if (!specular)
        add("#define TR_SPECULAR 0");
    if (seamLine)
        add("#define TR_SEAM_LINE 1");
    return all;
}

// Compiles fresh stage objects from the sources of m_objects, leaving those objects and m_program
// alone. The new stages go into the caller's vector, which keeps them alive beside the program. A
// compile failure returns before a program is created, so only the link failure has one to delete.
GLuint glShader::Build(const std::string& definitions, std::vector<std::unique_ptr<glShaderObject>>& stages) const
{
    for (const glShaderObject* object : m_objects) {
        auto stage = MakeStage(object->GetKind());
        stage->SetSource(WithDefinitions(object->GetSource(), definitions));
        if (!stage->Compile()) {
            std::printf("***COMPILER ERROR (specialised stage):\n%s\n", stage->GetCompilerLog().c_str());
            return 0;
        }
        stages.push_back(std::move(stage));
    }
    const GLuint program = glCreateProgram();
    for (const auto& stage : stages)
        glAttachShader(program, stage->GetShader());
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    CheckGLError(kGlShaderSource, __LINE__);
    if (status == 0) {
        std::printf("**linker error** (specialised program)\n");
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

// Nothing of the current state changes until a program is in hand, so a failure leaves the old
// build in use. Failed builds are not kept, and the next request for them compiles again.
bool glShader::UseBuild(const std::string& definitions)
{
    if (definitions == m_programDefinitions)
        return true;
    GLuint program = definitions.empty() ? m_stagesProgram : 0;
    if (program == 0) {
        const auto built = std::find_if(m_builds.begin(), m_builds.end(),
                                        [&](const Built& build) { return build.definitions == definitions; });
        program = built != m_builds.end() ? built->program : 0;
    }
    if (program == 0) {
        Built built{definitions, 0, {}};
        built.program = Build(definitions, built.stages);
        if (built.program == 0)
            return false;
        program = built.program;
        m_builds.push_back(std::move(built));
    }
    // Read before the switch, to know afterwards whether this shader or another program was
    // current.
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    const GLuint old = m_program;
    m_program = program;
    m_programDefinitions = definitions;
    // The values go to the new program, which stays current when the old
    // one was.
    glUseProgram(m_program);
    RestoreValues();
    // With program 5 replaced by 8, a current 5 becomes 8, while a current 3 or 0 is put back, so
    // a switch does not disturb another program's drawing.
    glUseProgram(static_cast<GLuint>(current) == old ? m_program : static_cast<GLuint>(current));
    CheckGLError(kGlShaderSource, __LINE__);
    return true;
}

std::string glShader::GetLinkerLog()
{
    if (!IsGLSLAvailable())
        return "[e00] GLSL is not available!";
    if (m_program == 0)
        return "[e02] Not a valid object!";
    GLint length = 0;
    glGetProgramiv(m_program, GL_INFO_LOG_LENGTH, &length);
    CheckGLError(kGlShaderSource, __LINE__);
    // The length counts the terminating null, so 1 means an empty log. The written count leaves
    // the null out, and the resize below drops it.
    if (length > 1) {
        std::string log(static_cast<size_t>(length), '\0');
        GLsizei written = 0;
        glGetProgramInfoLog(m_program, length, &written, log.data());
        CheckGLError(kGlShaderSource, __LINE__);
        log.resize(static_cast<size_t>(written));
        m_linkerLog = std::move(log);
    }
    if (m_linkerLog.empty())
        return "[e05] Linker log is not available!";
    return m_linkerLog;
}

// When a condition fails, whatever program was current stays current.
void glShader::Bind()
{
    if (IsGLSLAvailable() && m_program != 0 && m_enabled && m_linked) {
        glUseProgram(m_program);
        CheckGLError(kGlShaderSource, __LINE__);
    }
}

// Clears the current program even if it belongs to another glShader.
void glShader::Unbind()
{
    if (IsGLSLAvailable() && m_enabled) {
        glUseProgram(0);
        CheckGLError(kGlShaderSource, __LINE__);
    }
}

GLint glShader::GetUniformLocation(const char* name)
{
    const GLint location = glGetUniformLocation(m_program, name);
    CheckGLError(kGlShaderSource, __LINE__);
    if (location == -1)
        ReportMissingUniform(name);
    return location;
}

// A value set while the program is disabled is neither sent nor remembered, although the setter
// reports success.
bool glShader::SettersReach(bool& result) const
{
    if (!IsGLSLAvailable()) {
        result = false;
        return false;
    }
    if (!m_enabled) {
        result = true;
        return false;
    }
    return true;
}

// The glUniform calls in apply act on the current program, so Bind must come first. A value given
// by location alone is not remembered and does not follow a switch of builds.
bool glShader::SetUniform(const char* name, GLint location, const std::function<void(GLint)>& apply)
{
    bool result = false;
    if (!SettersReach(result))
        return result;
    if (name != nullptr) {
        location = glGetUniformLocation(m_program, name);
        CheckGLError(kGlShaderSource, __LINE__);
    }
    if (location == -1) {
        // A uniform that a build for fewer units or no normal map leaves
        // out keeps its value for the builds that read it.
        const bool readByOtherBuilds =
            name != nullptr && m_program != m_stagesProgram && glGetUniformLocation(m_stagesProgram, name) != -1;
        // Kept without being applied; RestoreValues sends it once a build that has the uniform is
        // chosen.
        if (readByOtherBuilds)
            RememberValue(name, apply);
        else if (name != nullptr)
            ReportMissingUniform(name);
        return readByOtherBuilds;
    }
    apply(location);
    CheckGLError(kGlShaderSource, __LINE__);
    RememberValue(name, apply);
    return true;
}

// Holds one entry per name, the latest value winning. The stored function takes the location as an
// argument because it can differ between builds.
void glShader::RememberValue(const char* name, const std::function<void(GLint)>& apply)
{
    if (name == nullptr)
        return;
    const auto held = std::find_if(m_values.begin(), m_values.end(),
                                   [name](const SetValue& value) { return value.name == name; });
    if (held != m_values.end())
        held->apply = apply;
    else
        m_values.push_back({name, apply});
}

void glShader::RestoreValues()
{
    for (const SetValue& value : m_values) {
        const GLint location = glGetUniformLocation(m_program, value.name.c_str());
        // A uniform absent from this build is skipped silently and stays remembered for the next
        // switch.
        if (location != -1)
            value.apply(location);
    }
}

bool glShader::SetUniformFloat(const char* name, float value, GLint location)
{
    // The value is captured by copy, since the function may be stored and run long after this
    // call.
    return SetUniform(name, location, [value](GLint at) { glUniform1f(at, value); });
}

bool glShader::SetUniformVec2(const char* name, float x, float y, GLint location)
{
    return SetUniform(name, location, [x, y](GLint at) { glUniform2f(at, x, y); });
}

bool glShader::SetUniformInt(const char* name, int value, GLint location)
{
    return SetUniform(name, location, [value](GLint at) { glUniform1i(at, value); });
}

// With 8 units the map goes on unit 7. Turning it off changes only the index and leaves
// "shadowMap" as it was.
void glShader::SetShadowMapUnit(bool on)
{
    const int unit = GetMaxTextureUnits() - 1;
    if (on)
        SetUniformInt("shadowMap", unit);
    SetUniformInt("uShadowMapIndex", on ? unit : -1);
}

// The value 940009 is what EncodeFlagsInFogEnd makes of the codes 0 and 5: 9 + 9 * 100000 + 4 *
// 10000.
void glShader::SetTextureUnitPass(bool firstUnitTextured)
{
    // Unit 1's code is the normal map's, which changes no surface term.
    glFogf(GL_FOG_END, firstUnitTextured ? 940009.0f : 9.0f);
    UseTextureUnits(1);
    SetUniformInt("textureUnit", 1);
    SetUniformFloat("positionOffset", 0.075f);
}

// Leaves GL_FOG_END and the chosen build as the pass set them.
void glShader::EndTextureUnitPass()
{
    SetUniformInt("textureUnit", 0);
    SetUniformFloat("positionOffset", 0.0f);
}

void glShader::SetPositionOffset(float offset)
{
    SetUniformFloat("positionOffset", offset);
}

void glShader::BindForMarks(float positionOffset)
{
    Bind();
    // A null shader with no codes just writes 9 to GL_FOG_END, without switching the build.
    EncodeFlagsInFogEnd(nullptr, 0, nullptr);
    SetPositionOffset(positionOffset);
}

void SetFogStartFlag(bool on)
{
    glFogf(GL_FOG_START, on ? 1.0f : 0.0f);
}

bool FrontMaterialHasSpecular()
{
    std::array<float, 4> specular{};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular.data());
    // Alpha is ignored: only the three colour components count.
    return specular[0] != 0.0f || specular[1] != 0.0f || specular[2] != 0.0f;
}

int GetMaxTextureUnits()
{
    GLint units = 0;
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &units);
    return units;
}

// Codes {0, 5} give 9 + 900000 + 40000 = 940009 and one unit to read. Codes {-1, 2} give 9 + 70000
// = 70009 and two units, since the build must reach the highest unit in use, even past an empty
// one.
void EncodeFlagsInFogEnd(glShader* shader, int count, const int codes[])
{
    // The codes 0 to 4 work a texel into the surface; the normal map's (5)
    // and none leave it as it is.
    constexpr int kLastSurfaceCode = 4;
    const int units = GetMaxTextureUnits();
    float value = 9.0f;
    float weight = 100000.0f;
    int read = 0;
    for (int i = 0; i < count && i < units; ++i) {
        const int code = codes[i];
        // A valid code gives a digit from 4 to 9, so a digit of 0 is left to mean no code.
        if (code >= 0 && code <= 5)
            value += weight * static_cast<float>(9 - code);
        if (code >= 0 && code <= kLastSurfaceCode && i < kLitTextureUnits)
            read = i + 1;
        // Lowered for skipped codes too, so each unit keeps its own decimal place.
        weight /= 10.0f;
    }
    glFogf(GL_FOG_END, value);
    if (shader != nullptr)
        shader->UseTextureUnits(read);
}

}  // namespace Tandrel
