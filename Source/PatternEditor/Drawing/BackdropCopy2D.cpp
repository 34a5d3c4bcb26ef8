/*
 * Keeps the drawn backdrop in a multisample renderbuffer and blits it back while nothing that
 * shapes its pixels has changed. A paint takes CurrentKey before drawing, because the lists alter
 * some of the state the key records, and tries Restore; if that returns false it draws the
 * backdrop and calls Store with the same key, before anything else is drawn over it. A set m_key
 * means the storage holds a finished copy, while m_target and m_group tell which framebuffer and
 * share group that storage fits.
 */
#include <GL/glew.h>

#include "PatternEditor/Drawing/BackdropCopy2D.h"

#include "Common/CurrentGLContext.h"

#include <cstddef>

namespace Tandrel {

BackdropCopy2D::~BackdropCopy2D()
{
    Release();
}

namespace {

bool IsOn(GLenum capability)
{
    return glIsEnabled(capability) == GL_TRUE;
}

// The switches that change what the backdrop's lists put in the samples.
constexpr std::array<GLenum, 14> kKeySwitches = {
    GL_MULTISAMPLE, GL_SAMPLE_ALPHA_TO_COVERAGE, GL_SAMPLE_COVERAGE, GL_BLEND,      GL_LINE_SMOOTH,
    GL_POINT_SMOOTH, GL_POLYGON_SMOOTH,          GL_LINE_STIPPLE,    GL_DEPTH_TEST, GL_STENCIL_TEST,
    GL_CULL_FACE,    GL_ALPHA_TEST,              GL_TEXTURE_2D,      GL_LIGHTING};

void Switch(GLenum capability, bool on)
{
    if (on)
        glEnable(capability);
    else
        glDisable(capability);
}

}  // namespace

// Only reads GL state. Keys are later compared exactly, so the smallest change in a matrix or
// colour makes a different key.
BackdropCopy2D::Key BackdropCopy2D::CurrentKey(uint32_t revision, bool avatarShown, bool gridShown)
{
    Key key;
    glGetFloatv(GL_PROJECTION_MATRIX, key.projection.data());
    glGetFloatv(GL_MODELVIEW_MATRIX, key.modelView.data());
    glGetIntegerv(GL_VIEWPORT, key.viewport.data());
    glGetFloatv(GL_CURRENT_COLOR, key.colour.data());
    glGetFloatv(GL_COLOR_CLEAR_VALUE, key.clearColour.data());
    glGetFloatv(GL_LINE_WIDTH, &key.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &key.pointSize);
    for (size_t i = 0; i < kKeySwitches.size(); ++i) {
        // The bit is the position in kKeySwitches: GL_BLEND, at index 3, sets 8. The mask has room
        // for 32 switches.
        if (IsOn(kKeySwitches[i]))
            key.switches |= 1u << i;
    }
    glGetIntegerv(GL_BLEND_SRC_RGB, &key.blend[0]);
    glGetIntegerv(GL_BLEND_DST_RGB, &key.blend[1]);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &key.blend[2]);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &key.blend[3]);
    glGetIntegerv(GL_POLYGON_MODE, key.polygonMode.data());
    glGetIntegerv(GL_SHADE_MODEL, &key.shadeModel);
    key.revision = revision;
    key.avatarShown = avatarShown;
    key.gridShown = gridShown;
    return key;
}

// Has to run right after the lists, while the state they left is still in force; Apply sets the
// same eight values again after a restore.
BackdropCopy2D::LeftState BackdropCopy2D::LeftState::Current()
{
    LeftState state;
    glGetFloatv(GL_CURRENT_COLOR, state.colour.data());
    glGetFloatv(GL_LINE_WIDTH, &state.lineWidth);
    glGetFloatv(GL_POINT_SIZE, &state.pointSize);
    state.lineSmooth = IsOn(GL_LINE_SMOOTH);
    state.pointSmooth = IsOn(GL_POINT_SMOOTH);
    state.lineStipple = IsOn(GL_LINE_STIPPLE);
    state.texture2D = IsOn(GL_TEXTURE_2D);
    state.blend = IsOn(GL_BLEND);
    return state;
}

void BackdropCopy2D::LeftState::Apply() const
{
    glColor4fv(colour.data());
    glLineWidth(lineWidth);
    glPointSize(pointSize);
    Switch(GL_LINE_SMOOTH, lineSmooth);
    Switch(GL_POINT_SMOOTH, pointSmooth);
    Switch(GL_LINE_STIPPLE, lineStipple);
    Switch(GL_TEXTURE_2D, texture2D);
    Switch(GL_BLEND, blend);
}

// Describes the framebuffer a copy could be taken from or put back into, or gives nothing when it
// is unsuitable. Draw and read bindings must agree, because Blit later binds both to this one
// framebuffer.
std::optional<BackdropCopy2D::Target> BackdropCopy2D::BoundTarget()
{
    GLint framebuffer = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
    GLint read = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
    // The window's own framebuffer object only: a default framebuffer's
    // storage cannot be matched.
    if (framebuffer <= 0 || read != framebuffer)
        return std::nullopt;
    // The attachment may also be a texture or absent; the queries below apply to a renderbuffer
    // only.
    GLint type = GL_NONE;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
    if (type != GL_RENDERBUFFER)
        return std::nullopt;
    GLint renderbuffer = 0;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0,
                                          GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &renderbuffer);
    // The size and format can be queried only through the binding point, so the current binding is
    // remembered and put back afterwards.
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    Target target;
    target.framebuffer = static_cast<uint32_t>(framebuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbuffer));
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &target.width);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_HEIGHT, &target.height);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &target.samples);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &target.format);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    if (target.width <= 0 || target.height <= 0)
        return std::nullopt;
    return target;
}

// The checks on stored values come first, so a changed view costs no framebuffer queries. m_group
// is a QPointer that turns null when its object is destroyed, and the null test keeps a vanished
// group from matching.
bool BackdropCopy2D::Restore(const Key& key)
{
    if (!m_key || !(*m_key == key) || !m_target || m_group == nullptr || m_group != CurrentGLContextGroup())
        return false;
    const std::optional<Target> target = BoundTarget();
    // The comparison covers the framebuffer name as well as size, samples and format, so a resized
    // or recreated window framebuffer means drawing again.
    if (!target || !(*target == *m_target))
        return false;
    if (!Blit(0, target->framebuffer))
        return false;
    // Only after a successful blit: on false the caller draws, and the lists set this state
    // themselves.
    m_left.Apply();
    return true;
}

void BackdropCopy2D::Store(const Key& key)
{
    // Cleared first, so that every early return below leaves no copy for Restore to use. The
    // storage itself stays for the next copy.
    m_key.reset();
    // Keys A, A take a copy at the second call; A, B, A take none.
    const bool again = m_lastDrawn && *m_lastDrawn == key;
    m_lastDrawn = key;
    if (!again)
        return;
    const std::optional<Target> target = BoundTarget();
    // When EnsureStorage has to replace the storage, its Release also clears m_lastDrawn; after a
    // failure, two more equal keys are needed before the next attempt.
    if (!target || !EnsureStorage(*target))
        return;
    m_left = LeftState::Current();
    // A blit is clipped by the scissor box of the draw framebuffer. The copy must hold the whole
    // window, since a later Restore may run with a different box.
    const GLboolean scissored = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    const bool copied = Blit(target->framebuffer, 0);
    if (scissored == GL_TRUE)
        glEnable(GL_SCISSOR_TEST);
    if (copied)
        m_key = key;
}

// Reuses the storage while target and share group are the same, otherwise allocates it anew. On
// success m_target is set, which Blit depends on.
bool BackdropCopy2D::EnsureStorage(const Target& target)
{
    if (m_target && *m_target == target && m_colour != 0 && m_group != nullptr &&
        m_group == CurrentGLContextGroup())
        return true;
    Release();
    GLint bound = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &bound);
    glGenRenderbuffers(1, &m_colour);
    glBindRenderbuffer(GL_RENDERBUFFER, m_colour);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, target.samples, static_cast<GLenum>(target.format),
                                     target.width, target.height);
    // A driver may round the sample count up; the copy must hold the
    // window's samples one for one or it is no copy.
    GLint samples = -1;
    // A failed allocation leaves this at 0, which cannot equal the target's width, as BoundTarget
    // accepts only positive ones.
    GLint width = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &samples);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_WIDTH, &width);
    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(bound));
    // Set before the check, because Release deletes the renderbuffer only when m_group is the
    // current group.
    m_group = CurrentGLContextGroup();
    if (samples != target.samples || width != target.width) {
        Release();
        return false;
    }
    m_target = target;
    return true;
}

// Needs m_target and m_colour. 0 can stand for the copy because BoundTarget never yields
// framebuffer 0.
bool BackdropCopy2D::Blit(uint32_t from, uint32_t to) const
{
    // Framebuffer objects belong to one context, the storage to the share
    // group: the copy's framebuffer lives for one copy.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, from == 0 ? framebuffer : from);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to == 0 ? framebuffer : to);
        // Both rectangles are identical and the sample counts equal, so samples are copied one for
        // one, without scaling or resolving.
        glBlitFramebuffer(0, 0, m_target->width, m_target->height, 0, 0, m_target->width, m_target->height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // Runs even when nothing was copied, so the window's framebuffer is bound again for drawing
    // and reading. It precedes the delete, as deleting a bound framebuffer would drop the binding
    // to 0.
    glBindFramebuffer(GL_FRAMEBUFFER, m_target->framebuffer);
    glDeleteFramebuffers(1, &framebuffer);
    return complete;
}

// Renderbuffer names mean something only within their share group, so the delete is skipped when
// another group is current: there the same number could be a different object. The members are
// reset either way, and repeated calls do nothing more.
void BackdropCopy2D::Release()
{
    m_key.reset();
    m_lastDrawn.reset();
    m_target.reset();
    if (m_colour != 0 && m_group != nullptr && m_group == CurrentGLContextGroup())
        glDeleteRenderbuffers(1, &m_colour);
    m_colour = 0;
    m_group = nullptr;
}

}  // namespace Tandrel
