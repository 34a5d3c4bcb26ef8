/*
 * The tests load small GLSL programs from files they write themselves and check how the shader
 * classes compile, link, set uniforms and switch between builds of one program. Most of them draw
 * over a tiny render target and read a pixel back, so the colour tells which build ran and which
 * uniform values it had. The later tests vary a program by texture units, normal map and seam
 * line, and check that uniforms and the binding survive each switch. All of them share a GLSL flag
 * and GL state that outlive a single test, which the fixture puts in order before and after.
 */
#include "Ingredient/GL/glShader.h"

#include "Ingredient/GL/GLProbe.h"
#include "Ingredient/GL/glShaderManager.h"
#include "Ingredient/GL/glShaderObject.h"
#include "Support/GLTestFixture.h"
#include "Support/SceneLitProgram.h"
#include "Support/TextureRenderTarget.h"

#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

using namespace Tandrel;

namespace {

// Both uniforms feed the position, so the linker keeps them active and they can be set and read
// back. Their product is 0 as long as positionOffset has its initial 0, so a test may set
// textureUnit alone without moving what is drawn.
const char* const kShaderLibraryVertex =
    "uniform int textureUnit;\n"
    "uniform float positionOffset;\n"
    "void main() { gl_Position = gl_Vertex + vec4(positionOffset * float(textureUnit)); }\n";
const char* const kShaderLibraryFragment = "void main() { gl_FragColor = vec4(1.0); }\n";
// The side of the target the programs draw into.
constexpr int kShaderLibraryTargetSize = 4;
// The undeclared name makes compilation fail, while the file itself loads without trouble.
const char* const kShaderLibraryBroken = "void main() { gl_FragColor = undefinedThing; }\n";

class ShaderLibraryGLTest : public Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(m_folder.isValid());
        InitGLExtensions();
        ASSERT_TRUE(IsGLSLAvailable());
        // glGetError hands out one error per call, so it is repeated until none is left. Errors
        // raised while the extensions were set up would otherwise show up in the test that expects
        // an empty queue.
        while (glGetError() != GL_NO_ERROR) {
        }
    }

    void TearDown() override
    {
        // Some tests lower this flag and leave it down. It is not part of the fixture, so the next
        // test would find GLSL missing.
        SetGLSLAvailable(true);
        // Drawn leaves its program bound, and a test may end right after such a call.
        glUseProgram(0);
    }

    // A file of that text in the test's own folder; its local 8-bit path.
    std::string File(const char* name, const char* text)
    {
        const QString path = m_folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The text reaches the disk at the latest when the QFile is destroyed on return, so a
        // caller can load the path at once. A second call with the same name replaces the earlier
        // content.
        file.write(text);
        return path.toLocal8Bit().toStdString();
    }

    // The program of that fragment text and the plain vertex stage, loaded
    // from files named after the stem.
    glShader* LoadWithFragment(const std::string& stem, const char* fragment)
    {
        const std::string fragmentPath = File((stem + ".frag").c_str(), fragment);
        const std::string vertexPath = File((stem + ".vert").c_str(), kShaderLibraryVertex);
        // Null if a stage fails to load or compile, so callers check the result before using it.
        // The tests never delete the program they get.
        return m_manager.LoadFromFile(vertexPath.c_str(), fragmentPath.c_str());
    }

    // The channel (0 red, 1 green) of what the program draws over the whole
    // target.
    static int Drawn(glShader& program, std::size_t channel = 0)
    {
        // The target has to live until the pixel is read, as it is what the rectangle is drawn
        // into. The program stays bound afterwards, which callers rely on or undo themselves.
        const Tandrel::Test::TextureRenderTarget target(kShaderLibraryTargetSize);
        program.Bind();
        // The plain vertex stage uses no matrix, so -1..1 covers the whole target. Every pixel
        // gets the same colour, and the one in the middle stands for all.
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
        std::array<unsigned char, 4> rgba{};
        glReadPixels(kShaderLibraryTargetSize / 2, kShaderLibraryTargetSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        // A colour of 0..1 comes back as 0..255, so 0.8 reads as 204. Values that fall between two
        // steps, such as 0.5 at 127.5, are why the tests allow a difference of 1.
        return static_cast<int>(rgba[channel]);
    }

    QTemporaryDir m_folder;
    glShaderManager m_manager;
};

}  // namespace

TEST_F(ShaderLibraryGLTest, ProbePrintsTheDriverAndFindsGLSL)
{
    // One capture spans both calls, and each line is searched for anywhere in it, so the order of
    // the lines is not tested.
    testing::internal::CaptureStdout();
    PrintGLDriver();
    // Probing again once the flag is down prints the core line and the verdict.
    SetGLSLAvailable(false);
    EXPECT_TRUE(CheckGLSL());
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("OpenGL Vendor: "), std::string::npos);
    EXPECT_NE(log.find("OpenGL Renderer: "), std::string::npos);
    EXPECT_NE(log.find("OpenGL Version: "), std::string::npos);
    EXPECT_NE(log.find("OpenGL 2.0 (or higher) is available!\n"), std::string::npos);
    EXPECT_NE(log.find("[OK] OpenGL Shading Language is available!\n\n"), std::string::npos);
}

TEST_F(ShaderLibraryGLTest, ErrorReportDrainsTheQueue)
{
    testing::internal::CaptureStdout();
    EXPECT_FALSE(CheckGLError("Probe", 7));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Not a valid capability, so GL queues GL_INVALID_ENUM, which is 0x0500 or 1280 in the report.
    glEnable(0xFFFF);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(CheckGLError("Probe", 7));
    const std::string log = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the log begins with the text.
    EXPECT_EQ(log.rfind("GL Error #1280", 0), 0u) << log;
    EXPECT_NE(log.find(" in File Probe at line: 7\n"), std::string::npos) << log;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderLibraryGLTest, TextureUnitPassWritesTheFogEndAndTheUniforms)
{
    const std::string vertex = File("pass.vert", kShaderLibraryVertex);
    const std::string fragment = File("pass.frag", kShaderLibraryFragment);
    glShader* program = m_manager.LoadFromFile(vertex.c_str(), fragment.c_str());
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(program->GetObjects().size(), 2u);
    program->Bind();
    const struct {
        bool textured;
        float fogEnd;
    } cases[] = {{true, 940009.0f}, {false, 9.0f}};
    for (const auto& c : cases) {
        // The argument changes only the fog end. The texture unit and the offset are expected to
        // be the same in both cases.
        program->SetTextureUnitPass(c.textured);
        GLfloat fogEnd = 0.0f;
        glGetFloatv(GL_FOG_END, &fogEnd);
        EXPECT_FLOAT_EQ(fogEnd, c.fogEnd);
        GLint unit = 0;
        GLfloat offset = 0.0f;
        // Read back from the program object itself, so the check does not depend on what the class
        // remembers having set.
        glGetUniformiv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), "textureUnit"), &unit);
        glGetUniformfv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), "positionOffset"), &offset);
        EXPECT_EQ(unit, 1);
        EXPECT_FLOAT_EQ(offset, 0.075f);
    }
    program->EndTextureUnitPass();
    // Starts at a value the program is not expected to hold, so that the 0 must have come from GL.
    GLint unit = -1;
    glGetUniformiv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), "textureUnit"), &unit);
    EXPECT_EQ(unit, 0);
    program->Unbind();
}

TEST_F(ShaderLibraryGLTest, LoadingFailsWithNullForMissingEmptyAndBrokenFiles)
{
    const std::string empty = File("empty.vert", "");
    const std::string fragment = File("ok.frag", kShaderLibraryFragment);
    const std::string broken = File("broken.frag", kShaderLibraryBroken);
    // Only the path is made; no file is ever written there.
    const std::string missing = m_folder.filePath(QStringLiteral("missing.frag")).toLocal8Bit().toStdString();
    // A null vertex path means a program without a vertex stage and is no error. In the last two
    // rows the fragment file is therefore the only thing that can fail. The pointers stay valid
    // because the strings above outlive the table.
    const struct {
        const char* vertex;
        const char* fragment;
        const char* message;
    } cases[] = {
        {empty.c_str(), fragment.c_str(), "error: can't load vertex shader!\n"},
        {nullptr, missing.c_str(), "error: can't load fragment shader!\n"},
        {nullptr, broken.c_str(), "***COMPILER ERROR (Fragment Shader):\n"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        EXPECT_EQ(m_manager.LoadFromFile(c.vertex, c.fragment), nullptr) << c.message;
        const std::string log = testing::internal::GetCapturedStdout();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
}

TEST_F(ShaderLibraryGLTest, FragmentOnlyProgramAndItsSetters)
{
    const std::string fragment = File("only.frag", kShaderLibraryFragment);
    glShader* program = m_manager.LoadFromFile(nullptr, fragment.c_str());
    ASSERT_NE(program, nullptr);
    ASSERT_EQ(program->GetObjects().size(), 1u);
    EXPECT_EQ(program->GetObjects()[0]->GetKind(), glShaderObject::kFragment);
    EXPECT_TRUE(program->IsLinked());

    program->Bind();
    // A uniform the program lacks is reported at every set.
    testing::internal::CaptureStdout();
    // The fragment stage reads no uniform at all, so any name is missing. Two calls must print two
    // messages, which shows that the first failure does not silence the next.
    EXPECT_FALSE(program->SetUniformFloat("name", 1.0f));
    EXPECT_FALSE(program->SetUniformInt("name", 1));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error: can't find uniform variable \"name\"\nError: can't find uniform variable \"name\"\n");

    program->SetEnabled(false);
    testing::internal::CaptureStdout();
    // While the program is disabled a setter reports success without looking the name up, so the
    // same missing uniform now gives true and no message.
    EXPECT_TRUE(program->SetUniformVec2("name", 1.0f, 2.0f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    program->SetEnabled(true);
    program->Unbind();

    SetGLSLAvailable(false);
    // From here on GLSL counts as missing, although the program was linked before. Setters and
    // linking must fail, and both logs give the same text in place of their earlier results.
    EXPECT_FALSE(program->SetUniformInt("name", 1));
    EXPECT_FALSE(program->Link());
    EXPECT_EQ(program->GetLinkerLog(), "[e00] GLSL is not available!");
    EXPECT_EQ(program->GetObjects()[0]->GetCompilerLog(), "[e00] GLSL is not available!");
    // The file loaded at the start of the test, so only the lowered flag can make this fail.
    EXPECT_EQ(m_manager.LoadFromFile(nullptr, fragment.c_str()), nullptr);
}

TEST_F(ShaderLibraryGLTest, AProgramThatDidNotLinkDoesNotBind)
{
    // Without any stage there is nothing to link. Binding it must leave program 0 current.
    glShader program;
    program.Bind();
    GLint current = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
}

TEST_F(ShaderLibraryGLTest, ASpecialisedProgramKeepsItsUniformsAndABrokenOneChangesNothing)
{
    // The colour is the definition's value; without one the file's own.
    glShader* program = LoadWithFragment("special",
                                         "#version 120\n"
                                         "#ifndef SHADE\n"
                                         "#define SHADE 0.25\n"
                                         "#endif\n"
                                         "uniform float gain;\n"
                                         "void main() { gl_FragColor = vec4(SHADE * gain); }\n");
    ASSERT_NE(program, nullptr);
    program->Bind();
    ASSERT_TRUE(program->SetUniformFloat("gain", 2.0f));
    // This uniform belongs to the vertex stage and is an integer, so together with the gain it
    // covers both stages and both types when values are carried to a new build. It moves nothing,
    // as the offset it is multiplied by is 0.
    ASSERT_TRUE(program->SetUniformInt("textureUnit", 3));
    // Program and location are looked up on every call, because a new build is another program
    // object and may place its uniforms elsewhere.
    const auto uniformOf = [&](const char* name) {
        float value = 0.0f;
        glGetUniformfv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), name), &value);
        return value;
    };
    const auto intUniformOf = [&](const char* name) {
        GLint value = 0;
        glGetUniformiv(program->GetProgram(), glGetUniformLocation(program->GetProgram(), name), &value);
        return value;
    };
    // What the program draws over the whole target: SHADE times the gain.
    const auto drawn = [&] { return Drawn(*program); };
    EXPECT_NEAR(drawn(), 128, 1) << "the file's own shade, 0.25 times 2";

    // GLSL wants #version ahead of other directives, so the definition has to land after that line
    // and before the #ifndef, which then skips the file's own shade.
    EXPECT_TRUE(program->Specialise("#define SHADE 0.4"));
    EXPECT_EQ(program->GetSpecialisation(), "#define SHADE 0.4");
    GLint current = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(static_cast<GLuint>(current), program->GetProgram()) << "the bound program stays bound";
    // A freshly linked program starts with its uniforms at 0, so these values can only be there
    // because they were copied from the build before.
    EXPECT_EQ(uniformOf("gain"), 2.0f);
    EXPECT_EQ(intUniformOf("textureUnit"), 3);
    EXPECT_NEAR(drawn(), 204, 1) << "the definition's shade, 0.4 times 2";
    // The same definitions build nothing again.
    const GLuint built = program->GetProgram();
    EXPECT_TRUE(program->Specialise("#define SHADE 0.4"));
    EXPECT_EQ(program->GetProgram(), built);

    testing::internal::CaptureStdout();
    // The macro puts an undeclared name into main, so compiling fails after the old build was
    // already in use. Program, definitions, uniform values and picture must all stay as they were.
    EXPECT_FALSE(program->Specialise("#define SHADE undefinedThing"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("COMPILER ERROR"), std::string::npos);
    EXPECT_EQ(program->GetProgram(), built);
    EXPECT_EQ(program->GetSpecialisation(), "#define SHADE 0.4");
    EXPECT_EQ(uniformOf("gain"), 2.0f);
    EXPECT_NEAR(drawn(), 204, 1);

    // Specialised while another program is current, that one stays current.
    program->Unbind();
    // An empty text goes back to the file's own shade. Program 0 is current at this point, and
    // building must not bind the new program as a side effect.
    EXPECT_TRUE(program->Specialise(""));
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);
    EXPECT_EQ(uniformOf("gain"), 2.0f);
    EXPECT_NEAR(drawn(), 128, 1);
}

TEST_F(ShaderLibraryGLTest, AProgramVaryingByTextureUnitsDrawsTheBuildForTheUnitsTheCodesReach)
{
    // The red is a fifth per unit the build reads, times the gain, plus the
    // specialisation's shade.
    glShader* program = LoadWithFragment("units",
                                         "#version 120\n"
                                         "#ifndef TR_TEXTURE_UNITS\n"
                                         "#define TR_TEXTURE_UNITS 4\n"
                                         "#endif\n"
                                         "#ifndef SHADE\n"
                                         "#define SHADE 0.0\n"
                                         "#endif\n"
                                         "uniform float gain;\n"
                                         "void main() { gl_FragColor = vec4(float(TR_TEXTURE_UNITS) * 0.2 * gain "
                                         "+ SHADE, 0.0, 0.0, 1.0); }\n");
    ASSERT_NE(program, nullptr);
    const auto red = [&] { return Drawn(*program); };
    program->Bind();
    ASSERT_TRUE(program->SetUniformFloat("gain", 1.0f));

    // A program that does not vary keeps its stages' own units.
    const GLuint own = program->GetProgram();
    const int someCodes[] = {0, 1, 2};
    // Three codes are passed, yet the file's own 4 units stay in use: 4 * 0.2 = 0.8, which reads
    // as 204. With the fallback of 4 a build for three units would give 153.
    EncodeFlagsInFogEnd(program, 3, someCodes);
    EXPECT_EQ(program->GetTextureUnits(), glShader::kStagesOwnUnits);
    EXPECT_EQ(program->GetProgram(), own);
    EXPECT_NEAR(red(), 204, 1);

    program->SetVariesByTextureUnits(true);
    // The count is the position of the last code that matters, plus one, not the number of such
    // codes. {-1, 2} gives 2, because unit 1 is needed even though unit 0 is not; {0, 5} gives 1,
    // because the 5 after it adds nothing. In the last row the only code that would matter is the
    // fifth, past the four that are read.
    const struct {
        std::vector<int> codes;
        int units;
    } cases[] = {
        // Without a code that changes the surface no unit is read.
        {{}, 0},
        {{0}, 1},
        {{4}, 1},
        {{-1, 2}, 2},
        {{0, -1, 3}, 3},
        // The normal map's code and none change no surface term.
        {{0, 5}, 1},
        {{5, 9}, 0},
        {{4, 9, 9, 5}, 1},
        // The programs read four units' codes.
        {{0, 0, 0, 0, 1}, 4},
        {{-1, -1, -1, -1, 1}, 0},
    };
    // Indexed by the number of units, 0 included, hence one more than the units. GL never names a
    // program 0, so 0 marks a build not seen yet.
    std::vector<GLuint> builds(kLitTextureUnits + 1, 0);
    for (const auto& c : cases) {
        EncodeFlagsInFogEnd(program, static_cast<int>(c.codes.size()), c.codes.data());
        EXPECT_EQ(program->GetTextureUnits(), c.units) << c.codes.size() << " codes";
        GLint current = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &current);
        EXPECT_EQ(static_cast<GLuint>(current), program->GetProgram()) << "the bound program stays bound";
        // One unit adds 0.2, or 51 of 255. A build that lost the gain of 1 would draw 0 for any
        // count.
        EXPECT_NEAR(red(), 51 * c.units, 1) << c.units << " units, the gain kept";
        // Each build is made once and kept.
        GLuint& build = builds[static_cast<std::size_t>(c.units)];
        // The first row with a given count records the program and later rows must find the same
        // one. One unit comes up four times in the table, so a build made anew each time would
        // show.
        if (build == 0)
            build = program->GetProgram();
        EXPECT_EQ(program->GetProgram(), build) << c.units << " units";
    }

    // The texture unit pass draws unit 0 and the normal map.
    program->SetTextureUnitPass(true);
    EXPECT_EQ(program->GetTextureUnits(), 1);
    program->EndTextureUnitPass();

    // A seam line draws unit 0's texel whatever the codes say, and after it
    // the codes choose again.
    EncodeFlagsInFogEnd(program, 0, nullptr);
    EXPECT_EQ(program->GetTextureUnits(), 0);
    program->SetSeamLine(true);
    EXPECT_EQ(program->GetTextureUnits(), 1) << "switched on over a build that reads none";
    EXPECT_NEAR(red(), 51, 1);
    EncodeFlagsInFogEnd(program, 0, nullptr);
    EXPECT_EQ(program->GetTextureUnits(), 1) << "no codes while a seam line is drawn";
    const int twoUnits[] = {-1, 1};
    // The seam line needs at least unit 0 but sets no upper limit: the code at unit 1 still raises
    // the count to 2.
    EncodeFlagsInFogEnd(program, 2, twoUnits);
    EXPECT_EQ(program->GetTextureUnits(), 2);
    program->SetSeamLine(false);
    // The codes are sent again after the line is switched off, and with none of them the count may
    // fall back to 0.
    EncodeFlagsInFogEnd(program, 0, nullptr);
    EXPECT_EQ(program->GetTextureUnits(), 0);
    EXPECT_NEAR(red(), 0, 1);

    // A specialisation keeps the units, and the units' build keeps it.
    const int threeUnits[] = {0, 0, 3};
    // Three units and the extra shade make 3 * 0.2 + 0.2 = 0.8, or 204.
    EncodeFlagsInFogEnd(program, 3, threeUnits);
    EXPECT_TRUE(program->Specialise("#define SHADE 0.2"));
    EXPECT_EQ(program->GetTextureUnits(), 3);
    EXPECT_NEAR(red(), 204, 1) << "three units and the shade";
    // The same array with a count of 1, so only its first code is seen: 0.2 + 0.2 = 0.4, or 102.
    EncodeFlagsInFogEnd(program, 1, threeUnits);
    EXPECT_EQ(program->GetSpecialisation(), "#define SHADE 0.2");
    EXPECT_NEAR(red(), 102, 1) << "one unit and the shade";
    // Without the specialisation the first build for the units is drawn again.
    EXPECT_TRUE(program->Specialise(""));
    // This build was recorded in the loop above, before any specialisation. Getting the same
    // program back shows that builds are kept for each set of definitions as well as for each
    // count of units.
    EXPECT_EQ(program->GetProgram(), builds[1]);
    EXPECT_NEAR(red(), 51, 1);
    program->Unbind();
}

TEST_F(ShaderLibraryGLTest, ABuildWithoutTheNormalMapKeepsTheUniformsOnlyTheOthersRead)
{
    // The green is the normal map's share, which only a build that reads the
    // map draws.
    glShader* program = LoadWithFragment("normal",
                                         "#version 120\n"
                                         "#ifndef TR_NORMAL_MAP\n"
                                         "#define TR_NORMAL_MAP 1\n"
                                         "#endif\n"
                                         "uniform int bUseNormal;\n"
                                         "uniform float bumpGain;\n"
                                         "void main() {\n"
                                         "    float green = 0.0;\n"
                                         "#if TR_NORMAL_MAP\n"
                                         "    green = 0.5 * bumpGain + 0.1 * float(bUseNormal);\n"
                                         "#endif\n"
                                         "    gl_FragColor = vec4(0.0, green, 0.0, 1.0);\n"
                                         "}\n");
    ASSERT_NE(program, nullptr);
    const auto green = [&] { return Drawn(*program, 1); };
    program->Bind();
    // A program that does not vary reads the map whatever the switch.
    program->SetNormalMap(false);
    EXPECT_TRUE(program->ReadsNormalMap());

    program->SetVariesByTextureUnits(true);
    // Given again now that the program varies, since the earlier call left the build with the map
    // in place.
    program->SetNormalMap(false);
    EXPECT_FALSE(program->ReadsNormalMap());
    EXPECT_EQ(green(), 0);
    // Set while the build reads neither, the uniforms reach the build that does.
    testing::internal::CaptureStdout();
    // The preprocessor removed the only line that reads this uniform, so the current build has no
    // location for it. It must count as known all the same, without a message, and its value has
    // to be held until a build that reads it is used.
    EXPECT_TRUE(program->SetUniformFloat("bumpGain", 1.0f));
    EXPECT_FALSE(program->SetUniformFloat("noSuchUniform", 1.0f)) << "a uniform of no build is still missing";
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_EQ(log.find("bumpGain"), std::string::npos) << log;
    EXPECT_NE(log.find("noSuchUniform"), std::string::npos) << log;
    program->SetNormalMap(true);
    EXPECT_TRUE(program->ReadsNormalMap());
    // The 0.1 comes from bUseNormal, which the test never sets itself, so SetNormalMap has to
    // write it. Together 0.6 reads as 153.
    EXPECT_NEAR(green(), 153, 1) << "the gain and the switch, 0.5 + 0.1";
    // The units' builds keep the switch.
    program->UseTextureUnits(2);
    // The units and the normal map are chosen separately, and a change of one must not reset the
    // other. This is tried in both directions: units changed with the map on, then the map
    // switched off with two units kept.
    EXPECT_TRUE(program->ReadsNormalMap());
    EXPECT_NEAR(green(), 153, 1);
    program->SetNormalMap(false);
    EXPECT_EQ(program->GetTextureUnits(), 2);
    EXPECT_EQ(green(), 0);
    program->Unbind();
}

// A seam line draws unit 0's texel in its colour even where the codes of
// the fog state leave every unit unread; the rest of that draw is lit or
// in its colour without the texel.
TEST_F(ShaderLibraryGLTest, ASeamLineDrawsTheFirstUnitsTexelWhereNoCodeReadsIt)
{
    glShader* program = Tandrel::Test::LoadSceneLitProgram(m_manager);
    ASSERT_NE(program, nullptr);
    program->SetVariesByTextureUnits(true);
    GLuint texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // The default minifying filter expects mipmaps, and with a single level the texture would
    // count as incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const std::array<unsigned char, 4> texel{200, 100, 50, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel.data());

    struct Case {
        const char* what;
        bool seamLine;
        std::array<unsigned char, 4> colour;
    };
    // The first and last rows are the same draw. The last one fails if the line's build or its
    // colour lingers after the line was switched off.
    const Case cases[] = {
        {"the look's colour, unlit", false, {255, 255, 255, 255}},
        {"a seam line", true, texel},
        {"the look's colour after the seam line", false, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Tandrel::Test::TextureRenderTarget target(kShaderLibraryTargetSize);
        // The target binds a texture of its own.
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        program->Bind();
        program->SetUniformInt("bUseLight", 0);
        // No codes, so by themselves they would choose the build that reads no unit. The seam line
        // is set after them and has to bring unit 0 back.
        EncodeFlagsInFogEnd(program, 0, nullptr);
        program->SetSeamLine(c.seamLine);
        // White leaves the texel unchanged when the two are multiplied, so the bytes can be
        // compared exactly. The rectangle needs no texture coordinates, as a single texel gives
        // the same colour everywhere.
        glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
        glRectf(-1.0f, -1.0f, 1.0f, 1.0f);
        std::array<unsigned char, 4> rgba{};
        glReadPixels(kShaderLibraryTargetSize / 2, kShaderLibraryTargetSize / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                     rgba.data());
        EXPECT_EQ(rgba, c.colour);
        program->SetSeamLine(false);
        program->Unbind();
    }
    glDeleteTextures(1, &texture);
}

// The build for seam lines leaves out the lighting the line's colour never
// takes: lit, in any colour, it draws every bit the whole program draws for
// the line, and once the line is off the lit picture is back.
TEST_F(ShaderLibraryGLTest, TheSeamLinesBuildDrawsWhatTheWholeProgramDrawsForTheLine)
{
    glShader* program = Tandrel::Test::LoadSceneLitProgram(m_manager);
    ASSERT_NE(program, nullptr);
    // Only this program may switch builds; the one loaded next is left as it is and serves as the
    // reference.
    program->SetVariesByTextureUnits(true);
    // The same stages, built once: the line's colour picked by the uniform.
    glShaderManager wholeManager;
    glShader* whole = Tandrel::Test::LoadSceneLitProgram(wholeManager);
    ASSERT_NE(whole, nullptr);
    constexpr int kSize = 16;
    GLuint texture = 0;
    glActiveTexture(GL_TEXTURE0);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // Filtered between unlike texels, so that every pixel's colour is a sum.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const std::array<unsigned char, 16> texels{200, 100, 50, 255, 10, 250, 90, 128, 77, 33, 222, 200, 140, 180, 5, 60};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    // The fourth component of 0 makes this a direction, not a place, so the light falls at the
    // same angle on the whole quad.
    const float position[4] = {0.3f, 0.5f, 1.0f, 0.0f};
    const float diffuse[4] = {0.8f, 0.7f, 0.6f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);

    const auto draw = [&](glShader& shader, bool seamLine, const std::array<float, 4>& colour) {
        const Tandrel::Test::TextureRenderTarget target(kSize);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        shader.Bind();
        shader.SetUniformInt("bUseLight", 1);
        shader.SetUniformInt("uLightCount", 1);
        // The lit surface takes unit 0's texel too: the line's build and
        // the lit one read the same units, and only the line switches them.
        const int baseColour[] = {0};
        EncodeFlagsInFogEnd(&shader, 1, baseColour);
        shader.SetSeamLine(seamLine);
        glColor4fv(colour.data());
        glBegin(GL_QUADS);
        const std::array<std::array<float, 2>, 4> corners{{{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}};
        for (const auto& c : corners) {
            // The normals differ from corner to corner, so the lit colour changes across the quad.
            // A build that lit the line by mistake would then differ in more than one flat shade.
            glNormal3f(c[0] * 0.3f, c[1] * 0.2f, 1.0f);
            // Maps the corners from -1..1 to 0..1, so the quad shows the whole 2 by 2 texture
            // once.
            glTexCoord2f(c[0] * 0.5f + 0.5f, c[1] * 0.5f + 0.5f);
            glVertex2f(c[0], c[1]);
        }
        glEnd();
        std::vector<unsigned char> rgba(4 * kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        // Noted before the line is switched off, because that may already put another build in its
        // place.
        const GLuint drawnBy = shader.GetProgram();
        shader.SetSeamLine(false);
        shader.Unbind();
        return std::pair{rgba, drawnBy};
    };

    const std::array<std::array<float, 4>, 3> colours{{{1, 1, 1, 1}, {0.7f, 0.45f, 0.3f, 0.9f}, {0.2f, 1, 0.55f, 0.35f}}};
    for (const auto& colour : colours) {
        SCOPED_TRACE(colour[0]);
        // The reference line comes first, then the varying program draws lit, line and lit again.
        // This order takes it into the line's build and out of it once for every colour.
        const auto [wholeLine, wholeProgram] = draw(*whole, true, colour);
        const auto [lit, litProgram] = draw(*program, false, colour);
        const auto [line, lineProgram] = draw(*program, true, colour);
        const auto [litAgain, againProgram] = draw(*program, false, colour);
        EXPECT_NE(lineProgram, litProgram) << "the line's own build drew it";
        // Compared byte by byte with no tolerance, over all 16 by 16 pixels. As a plain truth
        // check it does not print 1024 bytes on failure.
        EXPECT_TRUE(line == wholeLine);
        EXPECT_FALSE(line == lit) << "the line's colour is not the lit one, or the test shows nothing";
        EXPECT_TRUE(litAgain == lit) << "lit again after the line";
        // The lit build must be found again rather than built anew, so its program is the same as
        // before the line.
        EXPECT_EQ(againProgram, litProgram);
    }
    glDeleteTextures(1, &texture);
}
