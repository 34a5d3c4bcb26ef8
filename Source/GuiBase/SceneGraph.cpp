#include "GuiBase/SceneGraph.h"

#include "Avatar/Avatar.h"
#include "Avatar/SkinController.h"
#include "Ingredient/Cloth/GarmentCloth.h"
#include "Common/CurrentGLContext.h"
#include "Common/MessageBox.h"
#include "Common/PathUtility.h"
#include "Common/ProductInfo.h"
#include "Common/TeamSizeScope.h"
#include "Ingredient/Animation/AnimationController.h"
#include "Ingredient/Camera.h"
#include "Ingredient/ElementType.h"
#include "Ingredient/GL/FramebufferObject.h"
#include "Ingredient/GL/GLProbe.h"
#include "Ingredient/GL/ShadowCasterSplit.h"
#include "Ingredient/GL/ShadowFootprint.h"
#include "Ingredient/GL/TranslucentBlend.h"
#include "Ingredient/Image.h"
#include "Ingredient/Library/Library.h"
#include "Ingredient/Light.h"
#include "Ingredient/SimulationProperties.h"
#include "Ingredient/Texture.h"
#include "Ingredient/Transformer3D.h"
#include "Ingredient/GL/glShader.h"
#include "Ingredient/GL/glShaderManager.h"

#include <GL/glu.h>
#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <optional>
#include <span>
#include <string>

namespace Tandrel {

namespace {

// The light's view of the scene for the shadow map: a box of 3000 x 3000
// around the avatar, from 2000 to 7000 away from the light.
constexpr double kShadowHalfExtent = 1500.0;
constexpr double kShadowNear = 2000.0;
constexpr double kShadowFar = 7000.0;
// What a cleared texel of the shadow map holds: nothing casts a shadow there.
constexpr double kFarthestShadowDepth = 1.0;
// The fixed pipeline's lights, which the programs read.
constexpr int kMaxGLLights = 8;

QByteArray ShaderPath(const char* name)
{
    return QFile::encodeName(GetApplicationDirPath() + QStringLiteral("Source/Shader/") + QLatin1String(name));
}

template <typename Visit>
void ForEachLight(const Transformer3D* root, Visit visit)
{
    if (root == nullptr)
        return;
    for (Transformer* child : root->GetChildren()) {
        if (auto* light = dynamic_cast<Light*>(child))
            visit(*light);
    }
}

// Whether the current alpha test throws away every fragment of alpha 0.
bool AlphaTestDiscardsTransparent()
{
    if (glIsEnabled(GL_ALPHA_TEST) != GL_TRUE)
        return false;
    GLint function = GL_ALWAYS;
    GLfloat reference = 0.0f;
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &function);
    glGetFloatv(GL_ALPHA_TEST_REF, &reference);
    switch (function) {
    case GL_NEVER:
        return true;
    case GL_GREATER:
        return reference >= 0.0f;
    case GL_GEQUAL:
    case GL_EQUAL:
        return reference > 0.0f;
    case GL_LESS:
        return reference <= 0.0f;
    default:
        return false;
    }
}

vec3 AvatarCentre()
{
    vec3 centre(0.0f, 0.0f, 0.0f);
    Library::Instance().GetAvatar().GetBoundingBoxCenter(centre);
    return centre;
}

void LookFromLight(const vec3& lightPosition)
{
    const vec3 centre = AvatarCentre();
    const vec3 eye = lightPosition + centre;
    gluLookAt(eye.x, eye.y, eye.z, centre.x, centre.y, centre.z, 0.0, 1.0, 0.0);
}

}  // namespace

SceneGraph::SceneGraph() : m_root(std::make_unique<Transformer3D>(QStringLiteral("3D Simulation")))
{
    m_groundY = Library::Instance().GetGroundHeight() - 0.1f;
    CreateMainCamera();
}

SceneGraph::~SceneGraph()
{
    // The cloth owns its render node; the scene only shows it. Left among
    // the root's children it would be deleted twice: here and with the cloth.
    if (const GarmentCloth* cloth = Library::Instance().GetGarmentCloth()) {
        if (Transformer3D* node = cloth->GetRenderTransformer(); node != nullptr && node->GetParent() == m_root.get())
            m_root->RemoveChild(node);
    }
    // The avatar, its motions and the loaded props keep pointers into the
    // tree: they let go of them with the scene that holds it, or a later
    // scene, and the exit, would find them dangling.
    Library& library = Library::Instance();
    if (library.GetAvatar().IsLoaded() && HoldsNode(m_root.get(), library.GetAvatar().GetRoot()))
        library.ClearAvatar();
    library.ForgetLoadedEntriesWithin(*m_root);
    m_root->DeleteAllChildren();
    m_root->DetachFromParent();
    m_root.reset();
    // The picture's GL texture goes with it, while the view's context is
    // still current.
    Library::Instance().ReleaseTexture(m_backgroundTexture);
    m_keptBackground.Release();
    ReleaseShadowTarget();
    if (Library::Instance().GetMainShader() == m_mainProgram && m_mainProgram != nullptr) {
        Library::Instance().SetMainShader(nullptr);
        Library::Instance().SetOverlayShader(nullptr);
    }
}

void SceneGraph::BeforeActionReset() {}

void SceneGraph::CreateMainCamera()
{
    QSettings settings(ProductInfo::Instance().GetProductName(), QStringLiteral("preference"));
    settings.beginGroup(QStringLiteral("Etc"));
    const auto height = static_cast<float>(settings.value(QStringLiteral("camera_axisY_position"), 0.0).toDouble());
    const auto tilt = static_cast<float>(settings.value(QStringLiteral("camera_axisX_angle"), 0.0).toDouble());
    settings.endGroup();
    auto camera = std::make_unique<Camera>(vec3(0.0f, height, 0.0f), vec3(tilt, 0.0f, 0.0f));
    m_camera = camera.get();
    m_root->AddChild(camera.release());
    m_camera->SetPosition(vec3(0.0f, 920.0f, 3000.0f));
    m_camera->SetOrientation(vec3(0.0f, 1.0f, 0.0f), 0.0f);
}

void SceneGraph::AddLight(Light* light)
{
    if (light != nullptr)
        m_root->AddChild(light);
}

Light* SceneGraph::FindShadowLight() const
{
    Light* found = nullptr;
    ForEachLight(m_root.get(), [&found](Light& light) {
        if (found == nullptr && light.IsEnabled() && light.CastsShadow())
            found = &light;
    });
    return found;
}

void SceneGraph::ShowLights(bool show)
{
    m_showLights = show;
    ForEachLight(m_root.get(), [show](Light& light) { light.SetVisible(show); });
}

void SceneGraph::SetFixedAspectSize(int width, int height)
{
    m_fixedAspectWidth = static_cast<float>(width);
    m_fixedAspectHeight = static_cast<float>(height);
}

std::array<int, 4> SceneGraph::ComputeViewport(int width, int height) const
{
    const auto w = static_cast<float>(width);
    const auto h = static_cast<float>(height);
    if (!m_fixedAspect || m_fixedAspectWidth <= 0.0f || m_fixedAspectHeight <= 0.0f ||
        (w == m_fixedAspectWidth && h == m_fixedAspectHeight))
        return {0, 0, width, height};
    float fittedW = w;
    float fittedH = m_fixedAspectHeight / m_fixedAspectWidth * w;
    if (fittedH > h) {
        fittedW = m_fixedAspectWidth / m_fixedAspectHeight * h;
        fittedH = h;
    }
    if (fittedW == w)
        return {0, static_cast<int>((h - fittedH) / 2.0f), static_cast<int>(fittedW), static_cast<int>(fittedH)};
    return {static_cast<int>((w - fittedW) / 2.0f), 0, static_cast<int>(fittedW), static_cast<int>(fittedH)};
}

void SceneGraph::SetClearColor(float r, float g, float b, float a) { m_clearColor = {r, g, b, a}; }

void SceneGraph::SetBackgroundImage(const QString& path)
{
    Library& library = Library::Instance();
    library.ReleaseTexture(m_backgroundTexture);
    m_backgroundTexture = nullptr;
    // A texture made later may take the address of the one let go.
    ++m_backgroundGeneration;
    if (path.isEmpty())
        return;
    m_backgroundTexture = library.LoadTexture(path, QString());
    if (m_backgroundTexture != nullptr)
        m_backgroundTexture->PlusRefer();
}

bool SceneGraph::HasTransparentBackground() const
{
    if (!m_showBackgroundImage)
        return m_clearColor[3] != 1.0f;
    const Image* image = m_backgroundTexture != nullptr ? m_backgroundTexture->GetImage() : nullptr;
    return image != nullptr && image->GetBPP() == 32;
}

void SceneGraph::ToggleCartoonShading()
{
    m_cartoonShading = !m_cartoonShading;
    if (m_mainProgram != nullptr)
        m_currentProgram = m_cartoonShading && m_cartoonProgram != nullptr ? m_cartoonProgram : m_mainProgram;
}

void SceneGraph::SetClothSimulation(bool on, bool synchronize)
{
    Library& library = Library::Instance();
    if (on)
        library.EnsureSynchronized(synchronize);
    if (GarmentCloth* cloth = library.GetGarmentCloth())
        cloth->SetActive(on);
}

bool SceneGraph::IsClothSimulationOn() const
{
    const GarmentCloth* cloth = Library::Instance().GetGarmentCloth();
    return cloth != nullptr && cloth->IsActive();
}

bool SceneGraph::IsAnimationControllerActive() const
{
    return Library::Instance().GetMotionController().IsActive();
}

void SceneGraph::SetAnimationControllerActive(bool active)
{
    Library::Instance().GetMotionController().SetActive(active);
}

void SceneGraph::PlayMotionStep(bool realTime, float amount)
{
    Library& library = Library::Instance();
    const float dt = realTime ? amount : library.GetSimulationProperties().GetTimeStep() * amount;
    // A played frame's poses, skins and cloth are a few passes of well under
    // a millisecond each, and the paint that follows waits for them. A team
    // woken for them would go on spinning for a next pass after the last
    // (GCC's runtime spins for milliseconds), on the very cores the
    // rasteriser then draws the frame's shadow and scene on.
    const TeamSizeScope alone(1);
    if (library.GetMotionController().Step(dt, nullptr))
        library.StepControllers(kElementTypeSkinController, dt);
}

std::vector<Mesh*> SceneGraph::CollectColliders() const
{
    // The avatar's skins, in its order, then the ground, always last.
    Library& library = Library::Instance();
    std::vector<SkinController*> skins;
    library.GetAvatar().GetSkinControllers(skins);
    std::vector<Mesh*> colliders;
    for (SkinController* skin : skins) {
        if (skin != nullptr)
            colliders.push_back(skin);
    }
    colliders.push_back(&library.GetGroundCollider());
    return colliders;
}

// ---- GL set-up ------------------------------------------------------------------------

void SceneGraph::ApplyBaseGLState()
{
    glClearColor(m_clearColor[0], m_clearColor[1], m_clearColor[2], m_clearColor[3]);
    glEnable(GL_DEPTH_TEST);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    BlendTranslucent();
    const float ambient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glAlphaFunc(GL_GREATER, 0.01f);
    glEnable(GL_ALPHA_TEST);
}

void SceneGraph::LoadPrograms()
{
    m_shaderManager = std::make_unique<glShaderManager>();
    const QByteArray vertex = ShaderPath("TRVertexShader.h");
    m_mainProgram = m_shaderManager->LoadFromFile(vertex.constData(), ShaderPath("TRFragmentShader.h").constData());
    m_cartoonProgram =
        m_shaderManager->LoadFromFile(vertex.constData(), ShaderPath("TRFragmentShaderForCartoon.h").constData());
    m_overlayProgram = m_shaderManager->LoadFromFile(ShaderPath("OverLayVertexShader.h").constData(),
                                                     ShaderPath("OverLayFragmentShader.h").constData());
    // The lit programs read only the texture units a material codes.
    if (m_mainProgram != nullptr) {
        m_mainProgram->SetKind(0);
        m_mainProgram->SetVariesByTextureUnits(true);
    }
    if (m_cartoonProgram != nullptr) {
        m_cartoonProgram->SetKind(3);
        m_cartoonProgram->SetVariesByTextureUnits(true);
    }
    if (m_overlayProgram != nullptr)
        m_overlayProgram->SetKind(2);
    // The scene needs its main program; without it everything draws with the
    // fixed pipeline rather than with half of the programs.
    if (m_mainProgram == nullptr) {
        m_cartoonProgram = nullptr;
        m_overlayProgram = nullptr;
    }
    m_currentProgram = m_mainProgram;
    CheckGLError(__FILE__, __LINE__);
}

void SceneGraph::InitializeGL(bool useShaders, bool shadows)
{
    m_shadowsRequested = shadows;
    m_shadowKind = useShaders && shadows ? 1 : 0;
    // A picture kept in another context is not this one's.
    m_keptBackground.Forget();
    glewExperimental = GL_TRUE;
    glewInit();
    std::printf("OpenGL version supported by this platform (%s): \n",
                reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    std::printf("Max Texture UNIT (%d): \n", GetMaxTextureUnits());
    ApplyBaseGLState();

    Library& library = Library::Instance();
    const QString background = GetApplicationDirPath() + QStringLiteral("Model/Environment/img_3dwindow_bg_TL3.png");
    if (QFile::exists(background))
        SetBackgroundImage(background);

    if (useShaders && GLEW_VERSION_2_0)
        LoadPrograms();
    library.SetMainShader(m_mainProgram);
    library.SetOverlayShader(m_overlayProgram);
    library.SetSceneShader(nullptr);

    if (m_currentProgram != nullptr) {
        if (GLEW_ARB_vertex_program)
            glEnable(GL_VERTEX_PROGRAM_TWO_SIDE);
        // Set while the programs still read every unit: the builds for
        // fewer units have no samplers past them, and take the values when
        // they are made. The cartoon program reads the same units; left
        // unset, each of its samplers would read the first.
        static constexpr std::array<const char*, kLitTextureUnits> kSamplers{"sTexture0", "sTexture1", "sTexture2",
                                                                             "sTexture3"};
        for (glShader* program : {m_mainProgram, m_cartoonProgram}) {
            if (program == nullptr)
                continue;
            program->Bind();
            for (size_t unit = 0; unit < kSamplers.size(); ++unit)
                program->SetUniformInt(kSamplers[unit], static_cast<int>(unit));
            program->Unbind();
        }
        m_mainProgram->Bind();
        m_mainProgram->SetUniformInt("bUseLight", 1);
        m_mainProgram->SetUniformInt("bUseDoubleSidedLighting", m_doubleSidedLighting ? 1 : 0);
        EncodeFlagsInFogEnd(m_mainProgram, 0, nullptr);
        m_mainProgram->SetShadowMapUnit(true);
        SetFogStartFlag(false);
        m_mainProgram->Unbind();
    } else {
        m_shadowKind = 0;
    }
    if (m_shadowKind == 1)
        SetUpShadowTarget();

    if (library.GetSphereDisplayList() == 0 && library.GetQuadric() != nullptr) {
        const GLuint list = glGenLists(1);
        if (list == 0) {
            ShowInformationMessage(QCoreApplication::translate("SceneGraph", "Failed to Create GLCallList."));
        } else {
            glNewList(list, GL_COMPILE);
            gluSphere(library.GetQuadric(), 1.0, 10, 10);
            glEndList();
            library.SetSphereDisplayList(list);
            gluQuadricNormals(library.GetQuadric(), GLU_SMOOTH);
        }
    }
}

GLuint SceneGraph::CreateShadowTexture(GLint filter) const
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_R_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (GLEW_ARB_shadow_ambient)
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FAIL_VALUE_ARB, 0.5f);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, m_shadowMapWidth, m_shadowMapHeight, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

void SceneGraph::SetUpShadowTarget()
{
    m_keptShadow.Forget();
    m_shadowCastersKey.clear();
    m_shadowTextureUnit = GL_TEXTURE0 + static_cast<GLenum>(GetMaxTextureUnits() - 1);
    if (GLEW_EXT_framebuffer_object || GLEW_ARB_framebuffer_object) {
        GLint windowFramebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer);
        for (int size = 4096; size > 32; size /= 2) {
            if (size > m_shadowMapLimit)
                continue;
            m_shadowMapWidth = size;
            m_shadowMapHeight = size;
            m_shadowTexture = CreateShadowTexture(GL_NEAREST);
            auto framebuffer = std::make_unique<FramebufferObject>();
            framebuffer->Bind();
            glDrawBuffer(GL_NONE);
            glReadBuffer(GL_NONE);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
            const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
            glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
            if (complete) {
                m_shadowFramebuffer = std::move(framebuffer);
                // A new map holds nothing yet: its first pass clears it all.
                m_shadowDrawn = ShadowFootprint::Whole(size, size);
                m_shadowOverKept = m_shadowDrawn;
                break;
            }
            glDeleteTextures(1, &m_shadowTexture);
            m_shadowTexture = 0;
        }
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    // Without a framebuffer the shadow pass draws into the window's own
    // depth buffer and copies it into the texture.
    if (m_shadowFramebuffer == nullptr)
        m_shadowTexture = CreateShadowTexture(GL_LINEAR);
    // Both lit programs filter the same map: the cartoon one, which is
    // not current yet, would otherwise take texels of size 1 and miss it.
    for (glShader* program : {m_mainProgram, m_cartoonProgram}) {
        if (program == nullptr)
            continue;
        program->Bind();
        program->SetUniformVec2("m_ShadowMapSize", static_cast<float>(m_shadowMapWidth),
                                static_cast<float>(m_shadowMapHeight));
        program->Unbind();
    }
}

void SceneGraph::ReleaseShadowTarget()
{
    m_keptShadow.Forget();
    m_shadowCastersKey.clear();
    m_shadowFramebuffer.reset();
    if (m_shadowTexture != 0 && HasCurrentGLContext())
        glDeleteTextures(1, &m_shadowTexture);
    m_shadowTexture = 0;
}

// ---- Passes ---------------------------------------------------------------------------

void SceneGraph::RenderPasses(int width, int height, bool stereo)
{
    if (m_alphaMaxBlend && GLEW_VERSION_2_0)
        glBlendEquationSeparate(GL_FUNC_ADD, GL_MAX);
    const bool hasChildren = m_root->GetChildCount() != 0;
    // The kept picture is copied in before the shadow pass, which the copy
    // would otherwise wait for the rasteriser to finish.
    BackgroundPlan background;
    if (hasChildren && !stereo)
        background = PlanBackground(width, height);
    if (hasChildren && AreShadowsOn())
        UpdateShadowMap();
    else
        m_shadowMapValid = false;
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kShadow);
    if (!hasChildren)
        return;
    if (stereo) {
        GLint framebuffer = 0;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        if (framebuffer == 0)
            glDrawBuffer(GL_BACK);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        RenderScenePass(width, height, true, true);
        glClear(GL_DEPTH_BUFFER_BIT);
        RenderScenePass(width, height, true, false);
        return;
    }
    const std::array<int, 4> viewport = ComputeViewport(width, height);
    m_camera->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    m_camera->ApplyProjection(false, false, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // The software rasteriser writes every sample of a colour clear; an
    // opaque picture over all of them overwrites it anyway.
    const GLbitfield colour = background.hidesClear ? 0 : GL_COLOR_BUFFER_BIT;
    glClear(colour | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!background.restored) {
        DrawBackgroundImage();
        if (background.target)
            m_keptBackground.Offer(std::move(background.key), *background.target);
    }
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kBackground);
    RenderScenePass(width, height, false, false);
}

SceneGraph::BackgroundPlan SceneGraph::PlanBackground(int width, int height)
{
    BackgroundPlan plan;
    const std::array<int, 4> viewport = ComputeViewport(width, height);
    m_camera->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    m_camera->ApplyProjection(false, false, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    plan.hidesClear = BackgroundHidesColourClear(width, height);
    // Only a picture over every sample is the whole target's colour.
    if (!plan.hidesClear || !m_keepsBackground || !KeptBackground::IsSupported())
        return plan;
    plan.target = ReadColourTarget();
    if (!plan.target)
        return plan;
    plan.key = BackgroundKey(*plan.target);
    plan.restored = m_keptBackground.Restore(plan.key, *plan.target);
    return plan;
}

void SceneGraph::RenderScenePass(int width, int height, bool stereo, bool leftEye)
{
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT);
    if (stereo) {
        if (leftEye)
            glColorMask(GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE);
        else
            glColorMask(GL_FALSE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
    const std::array<int, 4> viewport = ComputeViewport(width, height);
    m_camera->SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    m_camera->ApplyProjection(stereo, leftEye, true);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const bool shadows = AreShadowsOn();
    if (shadows)
        BindShadowMap(stereo, leftEye);
    m_camera->ApplyViewMatrix(stereo, leftEye, true);
    DrawSceneLit();
    if (shadows) {
        glActiveTexture(m_shadowTextureUnit);
        glDisable(GL_TEXTURE_2D);
        glActiveTexture(GL_TEXTURE0);
    }
    glPopAttrib();
}

void SceneGraph::DrawSceneLit()
{
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
    glShader* program = m_currentProgram;
    if (program != nullptr) {
        program->Bind();
        program->SetUniformInt("bUseLight", 1);
        program->SetUniformInt("bUseDoubleSidedLighting", m_doubleSidedLighting ? 1 : 0);
        program->SetShadowMapUnit(AreShadowsOn());
        EncodeFlagsInFogEnd(program, 0, nullptr);
    }
    ApplyLightUniforms();
    m_root->Draw(kPassOpaque, program);
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kOpaque);
    if (program != nullptr) {
        program->SetUniformInt("bUseLight", 0);
        EncodeFlagsInFogEnd(program, 0, nullptr);
    }
    DrawGround();
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kGround);
    if (program != nullptr)
        program->SetUniformInt("bUseLight", 1);
    glPushAttrib(GL_DEPTH_BUFFER_BIT);
    glDepthMask(GL_FALSE);
    m_root->Draw(kPassTranslucent, program);
    glPopAttrib();
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kTranslucent);
    if (program != nullptr)
        program->Unbind();
    m_root->DrawSimulation(m_cartoonShading ? 1 : 0, m_camera->GetWorldMatrix(), program != nullptr ? 1 : 0);
    ReportFrameStage(m_frameProbe, FrameProbe::Stage::kSceneOverlays);
    glPopAttrib();
}

void SceneGraph::ApplyLightUniforms()
{
    int index = 0;
    int shadowIndex = -1;
    // The w of each light's position as GL keeps it, in eye space.
    std::array<float, kMaxGLLights> w{};
    // The shadow map is drawn from the first shadow-casting light, so the
    // programs must compare against that one too.
    const Light* shadowLight = FindShadowLight();
    ForEachLight(m_root.get(), [&](Light& light) {
        if (!light.IsEnabled())
            return;
        light.ApplyToGL(index);
        if (index < kMaxGLLights) {
            std::array<float, 4> position{};
            glGetLightfv(GL_LIGHT0 + static_cast<GLenum>(index), GL_POSITION, position.data());
            w[static_cast<size_t>(index)] = position[3];
        }
        if (&light == shadowLight)
            shadowIndex = index;
        ++index;
    });
    if (m_currentProgram != nullptr) {
        // The lit programs light as many lights as they are built for, so
        // they are built for the scene's count (with a light's worth of
        // work at least; GL has eight).
        const int built = std::clamp(index, 1, kMaxGLLights);
        std::string definitions = "#define TR_LIGHTS " + std::to_string(built);
        if (m_litProgramFollowsLights) {
            // Which light is shadowed, how many count and each one's w are
            // the same for every pixel: the program is built for them. A w
            // other than 0 or 1 (never a light of this program's) is left
            // to GL's light.
            std::string ws;
            bool exact = true;
            for (size_t i = 0; i < static_cast<size_t>(built); ++i) {
                exact = exact && (w[i] == 0.0f || w[i] == 1.0f);
                ws += (i == 0 ? "" : ", ") + std::string(w[i] == 0.0f ? "0.0" : "1.0");
            }
            if (exact)
                definitions += "\n#define TR_LIGHT_COUNT " + std::to_string(std::min(index, kMaxGLLights)) +
                               "\n#define TR_SHADOW_LIGHT " + std::to_string(shadowIndex) +
                               "\n#define TR_LIGHT_WS " + ws;
        }
        m_currentProgram->Specialise(definitions);
        m_currentProgram->SetUniformInt("uLightCount", index);
        m_currentProgram->SetUniformInt("uShadowLightIndex", shadowIndex);
    }
}

void SceneGraph::ApplyShadowProjection() const
{
    glOrtho(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent, kShadowHalfExtent, kShadowNear, kShadowFar);
}

void SceneGraph::UpdateShadowMap()
{
    const Light* light = FindShadowLight();
    const vec3 position = light != nullptr ? light->GetPosition() : vec3();
    const vec3 centre = AvatarCentre();
    const std::array<float, 6> view{position.x, position.y, position.z, centre.x, centre.y, centre.z};
    if (m_shadowMapReuse && m_shadowMapValid && light == m_shadowMapLight && view == m_shadowMapView)
        return;
    RenderShadowMap();
    m_shadowMapValid = m_shadowMapReuse;
    m_shadowMapLight = light;
    m_shadowMapView = view;
}

void SceneGraph::RenderShadowMap()
{
    const Light* light = FindShadowLight();
    if (light == nullptr)
        return;
    // The window may draw into a framebuffer of its own (the program's GL
    // windows do); the scene passes must go back to it, not to framebuffer 0.
    GLint windowFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &windowFramebuffer);
    if (m_shadowFramebuffer != nullptr)
        m_shadowFramebuffer->Bind();
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_POLYGON_BIT | GL_VIEWPORT_BIT | GL_SCISSOR_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glAlphaFunc(GL_GREATER, 0.1f);
    glEnable(GL_ALPHA_TEST);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.5f, 10.0f);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glClearDepth(kFarthestShadowDepth);
    glViewport(0, 0, m_shadowMapWidth, m_shadowMapHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    ApplyShadowProjection();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    LookFromLight(light->GetPosition());
    // A redraw asked for a change that moved no caster (a colour, a
    // selection, a cloth at rest) finds the depths of the same casters
    // in the map already.
    std::vector<std::byte> key = KeyOfEveryCaster();
    if (key.empty() || key != m_shadowCastersKey) {
        ++m_shadowMapDraws;
        ShadowFootprint footprint(m_shadowMapWidth, m_shadowMapHeight);
        const ShadowFootprint::Rect copied = DrawShadowCasters();
        m_shadowOverKept = footprint.Drawn();
        m_shadowDrawn = ShadowFootprint::Union(m_shadowOverKept, copied);
        m_shadowCastersKey = std::move(key);
    }
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glPopAttrib();
    if (m_shadowFramebuffer != nullptr) {
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(windowFramebuffer));
    } else {
        glActiveTexture(m_shadowTextureUnit);
        glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, 0, 0, m_shadowMapWidth, m_shadowMapHeight, 0);
        glActiveTexture(GL_TEXTURE0);
    }
}

std::vector<std::byte> SceneGraph::KeyOfEveryCaster()
{
    // Only a map of its own keeps its depths from one pass to the next.
    if (!m_keepsShadowOfSameCasters || m_shadowFramebuffer == nullptr)
        return {};
    // The casters judge whether the alpha test may throw their fragments
    // away under the current colour the pass draws them with.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    std::vector<std::byte> key;
    {
        const ShadowCasterSplit split(ShadowCasterSplit::Phase::kKeyOfAll, &key);
        m_root->Draw(kPassShadow, nullptr);
        if (!split.IsToldWhole())
            key.clear();
    }
    // The ground leaves no depth while the alpha test throws its fragments
    // away; a ground that did is told by no key.
    if (m_showGround && !AlphaTestDiscardsTransparent())
        key.clear();
    return key;
}

ShadowFootprint::Rect SceneGraph::DrawShadowCasters()
{
    using Phase = ShadowCasterSplit::Phase;
    using Plan = KeptShadowDepths::Plan;
    // The alpha test reads the current colour, which whatever drew last may
    // have left at any alpha: every phase judges which casters are still,
    // and draws them, under the same one.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    Plan plan = Plan::kDrawAll;
    // Only a map of its own keeps what the pass before drew outside the
    // last footprint cleared.
    if (m_keepsStillShadows && m_shadowFramebuffer != nullptr && KeptShadowDepths::IsSupported()) {
        std::vector<std::byte> key;
        {
            const ShadowCasterSplit split(Phase::kKeyOfStill, &key);
            m_root->Draw(kPassShadow, nullptr);
        }
        plan = m_keptShadow.PlanFor(std::move(key));
    }
    ShadowFootprint::Rect copied;
    if (plan == Plan::kRestore) {
        // Only what the last pass drew over the kept depths changed: the
        // copy puts them back there, and the clear leaves them alone. The
        // copy comes first so that it need not wait for the rasteriser to
        // clear the map under it.
        copied = m_keptShadow.Restore(m_shadowTexture, m_shadowOverKept);
        ClearShadowMap(m_shadowOverKept, copied);
    } else {
        ClearShadowMap(m_shadowDrawn, {});
    }
    if (plan == Plan::kDrawAndKeep) {
        ShadowFootprint still(m_shadowMapWidth, m_shadowMapHeight);
        {
            const ShadowCasterSplit split(Phase::kStill);
            m_root->Draw(kPassShadow, nullptr);
        }
        copied = still.Drawn();
        m_keptShadow.Keep(m_shadowTexture, copied);
    }
    // The ground keeps the current colour.
    DrawGround();
    const ShadowCasterSplit split(plan == Plan::kDrawAll ? Phase::kEvery : Phase::kMoving);
    m_root->Draw(kPassShadow, nullptr);
    return copied;
}

void SceneGraph::ClearShadowMap(const ShadowFootprint::Rect& drawn, const ShadowFootprint::Rect& kept)
{
    // Only a map of its own keeps its depths from one pass to the next; the
    // window's depth buffer, which the fallback copies from, does not.
    if (m_shadowFramebuffer == nullptr) {
        glClear(GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Outside what the last pass drew the map still holds the last clear.
    if (drawn.IsEmpty())
        return;
    const std::array<ShadowFootprint::Rect, 4> parts = ShadowFootprint::Outside(drawn, kept);
    // A scissored clear is drawn as a quad by the software rasteriser, a
    // fragment for every texel of the footprint (about a quarter of the
    // moving avatar's shadow pass); filling the texture's rect writes the
    // same farthest depth without shading anything.
    if (GLEW_VERSION_4_4 || GLEW_ARB_clear_texture) {
        const auto farthest = static_cast<GLfloat>(kFarthestShadowDepth);
        for (const ShadowFootprint::Rect& part : parts) {
            if (!part.IsEmpty())
                glClearTexSubImage(m_shadowTexture, 0, part.x, part.y, 0, part.width, part.height, 1,
                                   GL_DEPTH_COMPONENT, GL_FLOAT, &farthest);
        }
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    for (const ShadowFootprint::Rect& part : parts) {
        if (part.IsEmpty())
            continue;
        glScissor(part.x, part.y, part.width, part.height);
        glClear(GL_DEPTH_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

bool SceneGraph::BindShadowMap(bool stereo, bool leftEye)
{
    const Light* light = FindShadowLight();
    if (light == nullptr)
        return false;
    glActiveTexture(m_shadowTextureUnit);
    const float planes[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum gens[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    // The eye planes are taken through the current (identity) modelview.
    for (int i = 0; i < 4; ++i) {
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
        glTexGenfv(coords[i], GL_EYE_PLANE, planes[i]);
        glEnable(gens[i]);
    }
    glEnable(GL_TEXTURE_2D);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    glTranslatef(0.5f, 0.5f, 0.5f);
    glScalef(0.5f, 0.5f, 0.5f);
    ApplyShadowProjection();
    LookFromLight(light->GetPosition());
    const mat4 pose = stereo ? m_camera->GetEyePose(leftEye) : m_camera->GetLocalMatrix().InverseRigid();
    glMultMatrixf(pose.Data());
    glMatrixMode(GL_MODELVIEW);
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glActiveTexture(GL_TEXTURE0);
    return true;
}

void SceneGraph::DrawBackgroundImage()
{
    if (!m_showBackgroundImage)
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDepthMask(GL_FALSE);
    glDisable(GL_LIGHTING);
    // An opaque picture (alpha 1 everywhere) on a depth buffer just cleared:
    // no fragment of it is blended, thrown away by the alpha test or hidden,
    // so the software rasteriser is spared reading every sample's colour
    // and depth for nothing.
    if (!HasTransparentBackground()) {
        GLint depthFunction = GL_LESS;
        glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
        glDisable(GL_BLEND);
        glDisable(GL_ALPHA_TEST);
        if (depthFunction == GL_LESS || depthFunction == GL_LEQUAL)
            glDisable(GL_DEPTH_TEST);
    }
    if (m_backgroundTexture != nullptr) {
        glEnable(GL_TEXTURE_2D);
        m_backgroundTexture->Bind(0, nullptr);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    const BackgroundQuad quad = GetBackgroundQuad();
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(quad.left, quad.bottom, quad.z);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(quad.right, quad.bottom, quad.z);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(quad.right, quad.top, quad.z);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(quad.left, quad.top, quad.z);
    glEnd();
    glPopAttrib();
}

std::optional<KeptBackground::Target> SceneGraph::ReadColourTarget()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLint drawBuffer = GL_NONE;
    GLint secondBuffer = GL_NONE;
    glGetIntegerv(GL_DRAW_BUFFER0, &drawBuffer);
    glGetIntegerv(GL_DRAW_BUFFER1, &secondBuffer);
    if (framebuffer == 0 || drawBuffer != GL_COLOR_ATTACHMENT0 || secondBuffer != GL_NONE)
        return std::nullopt;
    GLint type = GL_NONE;
    GLint name = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &name);
    if (type != GL_RENDERBUFFER)
        return std::nullopt;
    KeptBackground::Target target;
    target.renderbuffer = static_cast<GLuint>(name);
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glBindRenderbuffer(GL_RENDERBUFFER, target.renderbuffer);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &target.width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &target.height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &target.format);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &target.samples);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    return target;
}

std::vector<std::byte> SceneGraph::BackgroundKey(const KeptBackground::Target& target) const
{
    std::vector<std::byte> key;
    const auto append = [&key](const auto& value) {
        const auto bytes = std::as_bytes(std::span(&value, 1));
        key.insert(key.end(), bytes.begin(), bytes.end());
    };
    append(target.format);
    append(target.samples);
    append(target.width);
    append(target.height);
    // The picture: which one, and how it is sampled.
    append(m_backgroundGeneration);
    append(m_backgroundTexture);
    if (m_backgroundTexture != nullptr) {
        const Image* image = m_backgroundTexture->GetImage();
        append(image);
        append(image != nullptr ? image->GetGLTexture() : -1);
        append(m_backgroundTexture->GetWrapS());
        append(m_backgroundTexture->GetWrapT());
        append(m_backgroundTexture->GetMinFilter());
        append(m_backgroundTexture->GetMagFilter());
        append(m_backgroundTexture->GetBorderColor());
    }
    // Where it lands: the quad through the projection, and the state of
    // the frame's GL that the drawing does not set itself.
    const BackgroundQuad quad = GetBackgroundQuad();
    append(quad.left);
    append(quad.right);
    append(quad.bottom);
    append(quad.top);
    append(quad.z);
    std::array<GLdouble, 16> matrix{};
    glGetDoublev(GL_PROJECTION_MATRIX, matrix.data());
    append(matrix);
    GLint unit = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
    glActiveTexture(GL_TEXTURE0);
    glGetDoublev(GL_TEXTURE_MATRIX, matrix.data());
    append(matrix);
    // Every fixed-function unit textures the quad it is on for.
    for (int other = 0; other < GetMaxTextureUnits(); ++other) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(other));
        for (const GLenum state : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q,
                                   GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D, GL_TEXTURE_CUBE_MAP})
            append(glIsEnabled(state));
    }
    glActiveTexture(static_cast<GLenum>(unit));
    for (const GLenum state : {GL_FOG, GL_COLOR_LOGIC_OP, GL_DITHER, GL_MULTISAMPLE, GL_COLOR_SUM,
                               GL_FRAMEBUFFER_SRGB, GL_SAMPLE_MASK, GL_SAMPLE_ALPHA_TO_ONE, GL_SAMPLE_SHADING,
                               GL_FRAGMENT_PROGRAM_ARB})
        append(glIsEnabled(state));
    std::array<GLboolean, 4> mask{};
    glGetBooleanv(GL_COLOR_WRITEMASK, mask.data());
    append(mask);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    append(program);
    return key;
}

SceneGraph::BackgroundQuad SceneGraph::GetBackgroundQuad() const
{
    BackgroundQuad quad{-m_camera->GetHalfWidth(), m_camera->GetHalfWidth(), -m_camera->GetHalfHeight(),
                        m_camera->GetHalfHeight(), -(m_camera->GetNear() + 0.0001f)};
    if (m_camera->GetMode() == Camera::kFrustum) {
        const std::array<float, 4> f = m_camera->GetFrustum();
        quad.left = f[0];
        quad.right = f[1];
        quad.bottom = f[2];
        quad.top = f[3];
    }
    return quad;
}

bool SceneGraph::BackgroundHidesColourClear(int width, int height) const
{
    if (!m_showBackgroundImage || HasTransparentBackground() || ComputeViewport(width, height) != std::array{0, 0, width, height})
        return false;
    // The picture is drawn with the depth test off (as below), and nothing
    // else may keep a sample of it away.
    GLint depthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    const bool depthTested = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE && depthFunction != GL_LESS && depthFunction != GL_LEQUAL;
    std::array<GLint, 2> polygonModes{};
    glGetIntegerv(GL_POLYGON_MODE, polygonModes.data());
    for (const GLenum test : {GL_SCISSOR_TEST, GL_STENCIL_TEST, GL_CULL_FACE, GL_POLYGON_STIPPLE,
                              GL_SAMPLE_COVERAGE, GL_SAMPLE_ALPHA_TO_COVERAGE}) {
        if (glIsEnabled(test) == GL_TRUE)
            return false;
    }
    GLint clipPlanes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &clipPlanes);
    for (GLint plane = 0; plane < clipPlanes; ++plane) {
        if (glIsEnabled(GL_CLIP_PLANE0 + static_cast<GLenum>(plane)) == GL_TRUE)
            return false;
    }
    if (depthTested || polygonModes[0] != GL_FILL || polygonModes[1] != GL_FILL)
        return false;
    // The clear reaches the whole colour target: one renderbuffer of the
    // viewport's size.
    const std::optional<KeptBackground::Target> target = ReadColourTarget();
    if (!target || target->width != width || target->height != height)
        return false;
    // The quad lies a hair beyond the near plane, inside the frustum's
    // edges there: it must reach past the outermost sample of every edge
    // pixel (no sample lies nearer than 1/16 of a pixel to its edge) by
    // more than rounding moves it, and lie inside the depth range by more
    // than the rounding of the sums that place it there (a far near plane
    // leaves it too close to be sure).
    constexpr double kEdgeMargin = 1.0 / 32.0;
    constexpr double kRoundings = 16.0 * FLT_EPSILON;
    std::array<double, 16> projection{};
    glGetDoublev(GL_PROJECTION_MATRIX, projection.data());
    const BackgroundQuad quad = GetBackgroundQuad();
    for (const float x : {quad.left, quad.right}) {
        for (const float y : {quad.bottom, quad.top}) {
            const std::array<double, 4> corner{x, y, quad.z, 1.0};
            const auto row = [&](int r) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c)
                    sum += projection[static_cast<size_t>(4 * c + r)] * corner[static_cast<size_t>(c)];
                return sum;
            };
            const auto magnitude = [&](int r) {
                double sum = 0.0;
                for (int c = 0; c < 4; ++c)
                    sum += std::abs(projection[static_cast<size_t>(4 * c + r)] * corner[static_cast<size_t>(c)]);
                return sum;
            };
            const double w = row(3);
            const double slack = kRoundings * (magnitude(2) + magnitude(3));
            if (!(w > 0.0) || !(row(2) + w > slack) || !(w - row(2) > slack))
                return false;
            const double windowX = (row(0) / w + 1.0) * 0.5 * width;
            const double windowY = (row(1) / w + 1.0) * 0.5 * height;
            const bool reachesX = x == quad.left ? windowX <= kEdgeMargin : windowX >= width - kEdgeMargin;
            const bool reachesY = y == quad.bottom ? windowY <= kEdgeMargin : windowY >= height - kEdgeMargin;
            if (!reachesX || !reachesY)
                return false;
        }
    }
    return true;
}

void SceneGraph::DrawGround()
{
    // The quad's alpha is 0: where the alpha test lets no such fragment
    // through it leaves neither colour nor depth, and sending it would only
    // have every pixel of the floor shaded and thrown away.
    if (!m_showGround || AlphaTestDiscardsTransparent())
        return;
    glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // It reaches as far as the ground goes.
    ShadowFootprint::AddUnbounded();
    glColor4f(1.0f, 1.0f, 1.0f, 0.0f);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex3f(-m_groundHalfWidth, m_groundY, m_groundNearZ);
    glTexCoord2f(1.0f, 0.0f);
    glVertex3f(m_groundHalfWidth, m_groundY, m_groundNearZ);
    glTexCoord2f(1.0f, 1.0f);
    glVertex3f(m_groundHalfWidth, m_groundY, m_groundFarZ);
    glTexCoord2f(0.0f, 1.0f);
    glVertex3f(-m_groundHalfWidth, m_groundY, m_groundFarZ);
    glEnd();
    glPopAttrib();
}

}  // namespace Tandrel
