// The pattern window's batched lines, points and labels write the very
// pixels that drawing each item on its own wrote.
#include "Ingredient/GL/Text.h"
#include "Ingredient/GL/TextBatch2D.h"
#include "PatternEditor/Drawing/LineBatch2D.h"
#include "Support/GLFeedback.h"
#include "Support/GLTestFixture.h"
#include "Support/SeparateGLContext.h"
#include "Support/TextureRenderTarget.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace Tandrel;

namespace {

constexpr int kBatchedDrawSize = 160;

// The fixed state of the pattern window: blended, smoothed lines and points.
void BatchedDrawSetWindowState()
{
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_LINE_SMOOTH);
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    glEnable(GL_POINT_SMOOTH);
    glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
}

// A zoomed, shifted view, so that raster positions fall between pixels.
void BatchedDrawSetZoomedView()
{
    glViewport(0, 0, kBatchedDrawSize, kBatchedDrawSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-7.3, 93.9, -3.1, 97.7, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(1.37f, -0.61f, 0.0f);
    glScalef(0.93f, 0.97f, 1.0f);
}

std::vector<uint8_t> BatchedDrawReadPixels()
{
    std::vector<uint8_t> pixels(static_cast<size_t>(kBatchedDrawSize * kBatchedDrawSize * 4));
    glReadPixels(0, 0, kBatchedDrawSize, kBatchedDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// The pixels of draw on a cleared target.
std::vector<uint8_t> BatchedDrawRender(const std::function<void()>& draw)
{
    glClearColor(0.78f, 0.78f, 0.78f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    draw();
    return BatchedDrawReadPixels();
}

size_t BatchedDrawDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    size_t differing = 0;
    for (size_t i = 0; i + 3 < a.size() && i + 3 < b.size(); i += 4) {
        for (size_t c = 0; c < 3; ++c) {
            if (a[i + c] != b[i + c]) {
                ++differing;
                break;
            }
        }
    }
    return differing;
}

size_t BatchedDrawPixelsOtherThan(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& background)
{
    return BatchedDrawDifferingPixels(pixels, background);
}

// GL state a batch must leave as it found it.
struct BatchedDrawState {
    GLint attributes = 0;
    GLint clientAttributes = 0;
    GLint matrixMode = 0;
    GLint texture = 0;
    GLboolean blend = GL_FALSE;
    GLboolean texturing = GL_FALSE;
    GLfloat colour[4] = {};
    GLfloat lineWidth = 0.0f;
    GLfloat pointSize = 0.0f;

    static BatchedDrawState Now()
    {
        BatchedDrawState s;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &s.attributes);
        glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &s.clientAttributes);
        glGetIntegerv(GL_MATRIX_MODE, &s.matrixMode);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &s.texture);
        s.blend = glIsEnabled(GL_BLEND);
        s.texturing = glIsEnabled(GL_TEXTURE_2D);
        glGetFloatv(GL_CURRENT_COLOR, s.colour);
        glGetFloatv(GL_LINE_WIDTH, &s.lineWidth);
        glGetFloatv(GL_POINT_SIZE, &s.pointSize);
        return s;
    }
    bool operator==(const BatchedDrawState& o) const
    {
        return attributes == o.attributes && clientAttributes == o.clientAttributes && matrixMode == o.matrixMode &&
               texture == o.texture && blend == o.blend && texturing == o.texturing && lineWidth == o.lineWidth &&
               pointSize == o.pointSize && std::equal(colour, colour + 4, o.colour);
    }
};

// The pixels of draw on a cleared target, with the view panned by panX.
template <class Draw>
std::vector<uint8_t> BatchedDrawRenderPanned(float panX, Draw&& draw)
{
    return BatchedDrawRender([&] {
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glTranslatef(panX, 0.0f, 0.0f);
        draw();
        glPopMatrix();
    });
}

// One frame of a batch kept across repaints: what changed, what it draws,
// the pan of the view, and whether the batch must upload anything.
template <class Content>
struct RetainedFrame {
    const char* what;
    const Content* content;
    float panX;
    bool uploads;
};

// Each frame drawn through the kept batch (draw(content, true)) must show
// what drawing item by item shows (draw(content, false)) to the pixel,
// leave the GL state as it found it, upload exactly when the frame says
// (uploadCount() counts the uploads) and leave no array buffer bound.
template <class Content, class Draw, class UploadCount>
void ExpectRetainedFramesMatch(const std::vector<RetainedFrame<Content>>& frames, Draw&& draw,
                               UploadCount&& uploadCount)
{
    for (const RetainedFrame<Content>& frame : frames) {
        const auto render = [&](bool keep) {
            return BatchedDrawRenderPanned(frame.panX, [&] { draw(*frame.content, keep); });
        };
        const std::vector<uint8_t> expected = render(false);
        const size_t uploadsBefore = uploadCount();
        const BatchedDrawState before = BatchedDrawState::Now();
        EXPECT_EQ(BatchedDrawDifferingPixels(expected, render(true)), 0u) << frame.what;
        EXPECT_TRUE(before == BatchedDrawState::Now()) << frame.what << ": the batch changed the GL state";
        EXPECT_EQ(uploadCount() > uploadsBefore, frame.uploads) << frame.what;
    }
    GLint arrayBuffer = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
    EXPECT_EQ(arrayBuffer, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

struct BatchedLabel {
    const Text* font;
    vec2 at;
    vec3 colour;
    std::string text;
};

class PatternBatchedDrawGL : public Tandrel::Test::GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        if (IsSkipped())
            return;
        m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kBatchedDrawSize);
        BatchedDrawSetWindowState();
        BatchedDrawSetZoomedView();
        glColor4f(0.1f, 0.2f, 0.3f, 1.0f);
        // The label face at the pattern window's sizes, and a second face.
        const QStringList faces = Text::SystemFallbackFonts();
        const QString label = faces.filter(QStringLiteral("NanumGothic.ttf")).value(0, faces.value(0));
        m_small.LoadFont(label, 10, {});
        m_medium.LoadFont(label, 12, {});
        m_large.LoadFont(label, 15, {});
        m_other.LoadFont(faces.filter(QStringLiteral("DejaVuSans.ttf")).value(0, faces.value(0)), 13, {});
    }
    void TearDown() override { m_target.reset(); }

    bool HasFonts() const
    {
        return m_small.HasFont() && m_medium.HasFont() && m_large.HasFont() && m_other.HasFont();
    }

    // Labels in three sizes and two faces: pixel centres, pixel edges, just
    // below an edge, partly outside the view and with their origin outside
    // it (dropped whole), non-ASCII text, overlapping labels.
    std::vector<BatchedLabel> Labels() const
    {
        const Text* small = &m_small;
        const Text* medium = &m_medium;
        const Text* large = &m_large;
        const vec3 black(0, 0, 0);
        const vec3 red(0.8f, 0, 0);
        const vec3 blue(10.0f / 255, 22.0f / 255, 190.0f / 255);
        return {
            {small, vec2(3.0f, 5.0f), black, "123.45"},
            {medium, vec2(10.25f, 17.5f), red, "-0.07"},
            {large, vec2(2.0f, 30.0f), blue, "99.99 mm"},
            {&m_other, vec2(4.4f, 44.4f), black, "AVAWAY To Ta.,"},
            {&m_other, vec2(6.0f, 58.123f), red, "LT'LY\"Fr"},
            {small, vec2(50.0f - 1e-5f, 70.0f), blue, "12 / 34"},
            {medium, vec2(3.3f, 84.0f), black, "\xC3\xA9\xC3\xBC \xEA\xB0\x80\xEB\x82\x98 \xCE\xB1\xCE\xB2"},
            {large, vec2(80.0f, 60.0f), red, "clipped 1234567"},
            {large, vec2(101.0f, 50.0f), black, "outside"},
            {medium, vec2(40.0f, -5.0f), black, "below"},
            {small, vec2(41.7f, 5.5f), red, "overlap"},
            {medium, vec2(42.2f, 6.1f), blue, "overlap"},
        };
    }

    static void DrawOneByOne(const std::vector<BatchedLabel>& labels)
    {
        for (const BatchedLabel& label : labels) {
            glColor3f(label.colour.x, label.colour.y, label.colour.z);
            label.font->DrawAt2D(label.at.x, label.at.y, label.text.c_str());
        }
    }
    static void DrawBatched(const std::vector<BatchedLabel>& labels)
    {
        TextBatch2D batch;
        for (const BatchedLabel& label : labels)
            batch.Add(label.font, label.at, label.colour, label.text.c_str());
    }

    Text m_small;
    Text m_medium;
    Text m_large;
    Text m_other;
    std::unique_ptr<Tandrel::Test::TextureRenderTarget> m_target;
};

}  // namespace

TEST_F(PatternBatchedDrawGL, BatchedLabelsWriteTheFontsOwnPixels)
{
    ASSERT_TRUE(HasFonts());
    const std::vector<BatchedLabel> labels = Labels();
    const std::vector<uint8_t> background = BatchedDrawRender([] {});
    const std::vector<uint8_t> expected = BatchedDrawRender([&] { DrawOneByOne(labels); });
    ASSERT_GT(BatchedDrawPixelsOtherThan(expected, background), 500u);

    const BatchedDrawState before = BatchedDrawState::Now();
    const std::vector<uint8_t> batched = BatchedDrawRender([&] { DrawBatched(labels); });
    EXPECT_TRUE(before == BatchedDrawState::Now()) << "the batch changed the GL state";
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, batched), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // Drawn again from the glyphs already in the texture.
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, BatchedDrawRender([&] { DrawBatched(labels); })), 0u);
}

TEST_F(PatternBatchedDrawGL, EveryLabelPositionInAPixelLandsAsTheFontPutsIt)
{
    // A 16 x 16 grid of labels whose positions step across a pixel in
    // sixteenths each way, for the rounding of the raster position and of
    // the glyph offsets from it.
    ASSERT_TRUE(HasFonts());
    const Text* font = &m_medium;
    const float pixel = 101.2f / kBatchedDrawSize;
    std::vector<BatchedLabel> labels;
    for (int row = 0; row < 16; ++row) {
        for (int column = 0; column < 16; ++column) {
            const vec2 at(1.0f + 6.0f * static_cast<float>(column) + pixel * static_cast<float>(row) / 16.0f,
                          1.0f + 6.0f * static_cast<float>(row) + pixel * static_cast<float>(column) / 16.0f);
            labels.push_back({font, at, vec3(0, 0, 0), std::string(1, static_cast<char>('0' + (row + column) % 10))});
        }
    }
    const std::vector<uint8_t> expected = BatchedDrawRender([&] { DrawOneByOne(labels); });
    ASSERT_GT(BatchedDrawPixelsOtherThan(expected, BatchedDrawRender([] {})), 2000u);
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, BatchedDrawRender([&] { DrawBatched(labels); })), 0u);
}

TEST_F(PatternBatchedDrawGL, UnderFeedbackTheLabelsStayBitmaps)
{
    ASSERT_TRUE(HasFonts());
    const std::vector<BatchedLabel> labels = Labels();
    const auto bitmaps = [](const std::function<void()>& draw) {
        std::vector<Tandrel::Test::FeedbackVertex> at;
        for (const auto& p : Tandrel::Test::CaptureFeedback(draw, true)) {
            EXPECT_EQ(p.token, static_cast<GLenum>(GL_BITMAP_TOKEN));
            at.push_back(p.vertices.front());
        }
        return at;
    };
    const auto expected = bitmaps([&] { DrawOneByOne(labels); });
    const auto batched = bitmaps([&] { DrawBatched(labels); });
    ASSERT_FALSE(expected.empty());
    ASSERT_EQ(batched.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(batched[i].x, expected[i].x) << i;
        EXPECT_EQ(batched[i].y, expected[i].y) << i;
        EXPECT_EQ(batched[i].r, expected[i].r) << i;
    }
}

TEST_F(PatternBatchedDrawGL, LabelsStillShowInAContextThatSharesNothing)
{
    ASSERT_TRUE(HasFonts());
    const std::vector<BatchedLabel> labels = Labels();
    const std::vector<uint8_t> expected = BatchedDrawRender([&] { DrawBatched(labels); });

    std::vector<uint8_t> other;
    {
        // The atlas's texture name means nothing in this context.
        Tandrel::Test::SeparateGLContext context;
        ASSERT_TRUE(context.IsReady());
        Tandrel::Test::TextureRenderTarget target(kBatchedDrawSize);
        BatchedDrawSetWindowState();
        BatchedDrawSetZoomedView();
        other = BatchedDrawRender([&] { DrawBatched(labels); });
    }
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, other), 0u);
    // And back in the first context, after the atlas moved away from it.
    m_target.reset();
    m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kBatchedDrawSize);
    BatchedDrawSetWindowState();
    BatchedDrawSetZoomedView();
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, BatchedDrawRender([&] { DrawBatched(labels); })), 0u);
}

TEST_F(PatternBatchedDrawGL, ARetainedBatchFollowsEveryChangeBetweenFrames)
{
    // Frames of one batch kept across repaints, as the pattern window keeps
    // its line lengths: each frame must show its own labels and view, never
    // the quads left in the buffer by the frame before.
    ASSERT_TRUE(HasFonts());
    const std::vector<BatchedLabel> first = Labels();
    std::vector<BatchedLabel> edited = first;
    edited[0].text = "123.46";               // one glyph of one label
    edited[2].at += vec2(0.3f, 0.0f);        // a label moved by a fraction of a pixel
    edited[4].colour = vec3(0.0f, 0.6f, 0.0f);
    std::vector<BatchedLabel> fewer(first.begin(), first.begin() + 3);
    const std::vector<RetainedFrame<std::vector<BatchedLabel>>> frames = {
        {"first frame", &first, 0.0f, true},
        {"same frame again", &first, 0.0f, false},
        {"a label edited", &edited, 0.0f, true},
        {"the edit undone", &first, 0.0f, true},
        {"the view panned", &first, 2.5f, true},
        {"panned back", &first, 0.0f, true},
        {"fewer labels", &fewer, 0.0f, true},
        {"all labels again", &first, 0.0f, true},
        {"still", &first, 0.0f, false},
    };
    TextBatch2D retained{TextBatch2D::Retained{}};
    ExpectRetainedFramesMatch(
        frames,
        [&](const std::vector<BatchedLabel>& labels, bool keep) {
            if (!keep) {
                DrawOneByOne(labels);
                return;
            }
            retained.Begin();
            for (const BatchedLabel& label : labels)
                retained.Add(label.font, label.at, label.colour, label.text.c_str());
            retained.Flush();
        },
        [&] { return retained.UploadCount(); });

    // In a context that shares nothing the buffer is made anew, and made
    // again back in the first context.
    std::vector<uint8_t> other;
    {
        Tandrel::Test::SeparateGLContext context;
        ASSERT_TRUE(context.IsReady());
        Tandrel::Test::TextureRenderTarget target(kBatchedDrawSize);
        BatchedDrawSetWindowState();
        BatchedDrawSetZoomedView();
        other = BatchedDrawRender([&] {
            retained.Begin();
            for (const BatchedLabel& label : edited)
                retained.Add(label.font, label.at, label.colour, label.text.c_str());
            retained.Flush();
        });
    }
    m_target.reset();
    m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kBatchedDrawSize);
    BatchedDrawSetWindowState();
    BatchedDrawSetZoomedView();
    const std::vector<uint8_t> expectedEdited = BatchedDrawRender([&] { DrawOneByOne(edited); });
    EXPECT_EQ(BatchedDrawDifferingPixels(expectedEdited, other), 0u);
    EXPECT_EQ(BatchedDrawDifferingPixels(expectedEdited, BatchedDrawRender([&] {
                                             retained.Begin();
                                             for (const BatchedLabel& label : edited)
                                                 retained.Add(label.font, label.at, label.colour,
                                                              label.text.c_str());
                                             retained.Flush();
                                         })),
              0u);
}

namespace {

// Formats that count their calls, so that a test sees which labels were
// formatted again.
int g_formatCalls = 0;

std::string TwoDecimals(float value)
{
    ++g_formatCalls;
    return QString::number(static_cast<double>(value), 'f', 2).toStdString();
}

std::string WholeUnits(float value)
{
    ++g_formatCalls;
    return QString::number(static_cast<double>(value), 'f', 0).toStdString() + " cm";
}

}  // namespace

TEST_F(PatternBatchedDrawGL, ARetainedBatchFormatsAndPlacesAgainOnlyWhatChanged)
{
    // Labels given as values, as the pattern window gives its line lengths.
    // A label reused from the frame before must still be the one this frame
    // asks for: same value, format, font, colour and place.
    ASSERT_TRUE(HasFonts());
    struct ValueLabel {
        const Text* font;
        vec2 at;
        vec3 colour;
        float value;
        TextBatch2D::Format format;
    };
    const vec3 black(0, 0, 0);
    const vec3 red(0.8f, 0, 0);
    const std::vector<ValueLabel> first = {
        {&m_small, vec2(3.0f, 5.0f), black, 123.45f, &TwoDecimals},
        {&m_medium, vec2(10.25f, 17.5f), red, -0.07f, &TwoDecimals},
        {&m_large, vec2(2.0f, 30.0f), black, 99.99f, &TwoDecimals},
        {&m_other, vec2(4.4f, 44.4f), red, 7.0f, &TwoDecimals},
        {&m_medium, vec2(40.0f, 60.0f), black, 1234.5f, &TwoDecimals},
    };
    std::vector<ValueLabel> edited = first;
    edited[1].value = -0.08f;
    std::vector<ValueLabel> recoloured = first;
    recoloured[2].colour = vec3(0.0f, 0.6f, 0.0f);
    std::vector<ValueLabel> otherFont = first;
    otherFont[3].font = &m_small;
    std::vector<ValueLabel> otherUnit = first;
    for (ValueLabel& label : otherUnit)
        label.format = &WholeUnits;
    // The first label's origin leaves the view: it is dropped, and the
    // labels after it must not take over their neighbours' quads.
    std::vector<ValueLabel> firstOutside = first;
    firstOutside[0].at = vec2(-20.0f, 5.0f);
    std::vector<ValueLabel> shifted(first.begin() + 1, first.end());
    std::vector<ValueLabel> swapped = first;
    std::swap(swapped[1].value, swapped[2].value);
    struct Frame {
        const char* what;
        const std::vector<ValueLabel>* labels;
        float panX;
        int formats;
    };
    const std::vector<Frame> frames = {
        {"first frame", &first, 0.0f, 5},
        {"still", &first, 0.0f, 0},
        {"one value edited", &edited, 0.0f, 1},
        {"the edit undone", &first, 0.0f, 1},
        {"one label recoloured", &recoloured, 0.0f, 0},
        {"one label in another font", &otherFont, 0.0f, 0},
        {"the view panned", &first, 1.5f, 0},
        {"panned back", &first, 0.0f, 0},
        {"another unit", &otherUnit, 0.0f, 5},
        {"back to the first unit", &first, 0.0f, 5},
        {"the first label outside", &firstOutside, 0.0f, 0},
        {"back inside", &first, 0.0f, 1},
        {"every label a turn earlier", &shifted, 0.0f, 4},
        {"all labels again", &first, 0.0f, 5},
        {"two values swapped", &swapped, 0.0f, 2},
        {"still again", &swapped, 0.0f, 0},
    };
    TextBatch2D retained{TextBatch2D::Retained{}};
    for (const Frame& frame : frames) {
        const std::vector<uint8_t> expected = BatchedDrawRenderPanned(frame.panX, [&] {
            for (const ValueLabel& label : *frame.labels) {
                glColor3f(label.colour.x, label.colour.y, label.colour.z);
                label.font->DrawAt2D(label.at.x, label.at.y, label.format(label.value).c_str());
            }
        });
        g_formatCalls = 0;
        const std::vector<uint8_t> batched = BatchedDrawRenderPanned(frame.panX, [&] {
            retained.Begin();
            for (const ValueLabel& label : *frame.labels)
                retained.Add(label.font, label.at, label.colour, label.value, label.format);
            retained.Flush();
        });
        EXPECT_EQ(BatchedDrawDifferingPixels(expected, batched), 0u) << frame.what;
        EXPECT_EQ(g_formatCalls, frame.formats) << frame.what;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PatternBatchedDrawGL, BatchedLinesAndPointsMatchOneByOneDrawing)
{
    struct Item {
        GLenum primitive;
        std::vector<vec2> vertices;
        vec3 colour;
        float size;
    };
    const vec3 black(0, 0, 0);
    const vec3 yellow(1, 0.85f, 0);
    const vec3 blue(0.2f, 0.4f, 1);
    // Crossing and touching items of several widths and sizes, in an order
    // where runs break and resume: blending makes the order visible.
    const std::vector<Item> items = {
        {GL_LINES, {vec2(5, 5), vec2(90, 20)}, black, 1.0f},
        {GL_LINES, {vec2(5, 20), vec2(90, 5)}, yellow, 1.0f},
        {GL_LINES, {vec2(10, 3), vec2(12, 40)}, blue, 2.0f},
        {GL_LINE_STRIP, {vec2(20, 30), vec2(35, 60), vec2(50, 30.5f), vec2(65.3f, 61)}, yellow, 2.0f},
        {GL_LINE_STRIP, {vec2(20, 35), vec2(80, 36)}, black, 2.0f},
        {GL_LINE_STRIP, {vec2(20, 90)}, black, 2.0f},
        {GL_POINTS, {vec2(35, 60)}, black, 6.0f},
        {GL_POINTS, {vec2(50, 30.5f)}, yellow, 6.0f},
        {GL_POINTS, {vec2(50, 30.5f)}, blue, 3.0f},
        {GL_LINES, {vec2(30, 70), vec2(80, 95)}, blue, 1.0f},
        {GL_POINTS, {vec2(55, 82.5f)}, yellow, 11.0f},
        {GL_LINE_STRIP, {vec2(5, 95), vec2(60, 75), vec2(5, 75)}, blue, 1.0f},
        {GL_POINTS, {vec2(60, 75)}, black, 1.0f},
    };
    const auto oneByOne = [&] {
        for (const Item& item : items) {
            glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
            glLineWidth(item.size);
            glPointSize(item.size);
            glColor3f(item.colour.x, item.colour.y, item.colour.z);
            glBegin(item.primitive);
            for (const vec2& v : item.vertices)
                glVertex2f(v.x, v.y);
            glEnd();
            glPopAttrib();
        }
    };
    const auto batched = [&] {
        LineBatch2D batch;
        for (const Item& item : items) {
            if (item.primitive == GL_LINES) {
                batch.AddSegment(item.vertices[0], item.vertices[1], item.colour, item.size);
            } else if (item.primitive == GL_POINTS) {
                batch.AddPoint(item.vertices[0], item.colour, item.size);
            } else {
                batch.BeginStrip(item.colour, item.size);
                for (const vec2& v : item.vertices)
                    batch.AddStripVertex(v);
            }
        }
    };
    const std::vector<uint8_t> expected = BatchedDrawRender(oneByOne);
    ASSERT_GT(BatchedDrawPixelsOtherThan(expected, BatchedDrawRender([] {})), 300u);
    const BatchedDrawState before = BatchedDrawState::Now();
    EXPECT_EQ(BatchedDrawDifferingPixels(expected, BatchedDrawRender(batched)), 0u);
    EXPECT_TRUE(before == BatchedDrawState::Now()) << "the batch changed the GL state";

    // Feedback reports the same primitives in the same order and colours.
    const auto reference = Tandrel::Test::CaptureFeedback(oneByOne);
    const auto gathered = Tandrel::Test::CaptureFeedback(batched);
    ASSERT_EQ(gathered.size(), reference.size());
    for (size_t i = 0; i < reference.size(); ++i) {
        EXPECT_EQ(gathered[i].token, reference[i].token) << i;
        ASSERT_EQ(gathered[i].vertices.size(), reference[i].vertices.size()) << i;
        for (size_t k = 0; k < reference[i].vertices.size(); ++k) {
            EXPECT_EQ(gathered[i].vertices[k].x, reference[i].vertices[k].x) << i;
            EXPECT_EQ(gathered[i].vertices[k].y, reference[i].vertices[k].y) << i;
            EXPECT_EQ(gathered[i].vertices[k].g, reference[i].vertices[k].g) << i;
        }
    }
}

TEST_F(PatternBatchedDrawGL, KeptLineBuffersFollowEveryChangeBetweenFrames)
{
    // Frames of two shapes' batches drawn inside a retained frame, as the
    // pattern window draws its outlines: each frame must show its own
    // lines and points, never the vertices a turn kept from the frame
    // before.
    struct Shape {
        std::vector<vec2> strip;
        vec3 colour;
        float width;
        std::vector<vec2> points;
        float pointSize;
    };
    using Scene = std::vector<Shape>;
    const vec3 black(0, 0, 0);
    const vec3 red(0.8f, 0, 0);
    const Scene first = {
        {{vec2(5, 5), vec2(40, 10), vec2(45, 45), vec2(8, 40), vec2(5, 5)},
         black,
         1.0f,
         {vec2(40, 10), vec2(45, 45)},
         6.0f},
        {{vec2(55, 50), vec2(90, 52.5f), vec2(85, 90), vec2(55, 50)}, red, 2.0f, {vec2(85, 90)}, 6.0f},
    };
    Scene moved = first;
    moved[1].strip[2] = vec2(70, 95);  // one corner dragged
    moved[1].points[0] = vec2(70, 95);
    Scene recoloured = first;
    recoloured[0].colour = vec3(0, 0, 0.9f);
    Scene wider = first;
    wider[1].width = 3.0f;
    Scene fewer = first;
    fewer[0].strip.pop_back();
    fewer[0].points.pop_back();
    // The first shape draws nothing: the second takes the first turn.
    Scene firstEmpty = first;
    firstEmpty[0].strip.clear();
    firstEmpty[0].points.clear();
    const std::vector<RetainedFrame<Scene>> frames = {
        {"first frame", &first, 0.0f, true},
        {"same frame again", &first, 0.0f, false},
        {"a corner moved", &moved, 0.0f, true},
        {"the move undone", &first, 0.0f, true},
        // Widths go with each draw, not in the vertices.
        {"a wider line", &wider, 0.0f, false},
        {"the view panned", &first, 3.5f, false},
        {"recoloured", &recoloured, 0.0f, true},
        {"a point fewer", &fewer, 0.0f, true},
        {"the first shape empty", &firstEmpty, 0.0f, true},
        {"all again", &first, 0.0f, true},
        {"still", &first, 0.0f, false},
    };
    const auto draw = [](const Scene& scene, bool keep) {
        if (keep) {
            const LineBatch2D::RetainedFrame kept;
            for (const Shape& shape : scene) {
                LineBatch2D batch;
                if (!shape.strip.empty())
                    batch.BeginStrip(shape.colour, shape.width);
                for (const vec2& v : shape.strip)
                    batch.AddStripVertex(v);
                for (const vec2& p : shape.points)
                    batch.AddPoint(p, shape.colour, shape.pointSize);
            }
        } else {
            for (const Shape& shape : scene) {
                glPushAttrib(GL_CURRENT_BIT | GL_LINE_BIT | GL_POINT_BIT);
                glColor3f(shape.colour.x, shape.colour.y, shape.colour.z);
                glLineWidth(shape.width);
                glBegin(GL_LINE_STRIP);
                for (const vec2& v : shape.strip)
                    glVertex2f(v.x, v.y);
                glEnd();
                glPointSize(shape.pointSize);
                glBegin(GL_POINTS);
                for (const vec2& p : shape.points)
                    glVertex2f(p.x, p.y);
                glEnd();
                glPopAttrib();
            }
        }
    };
    ExpectRetainedFramesMatch(frames, draw, [] { return LineBatch2D::RetainedUploadCount(); });

    // A context that shares nothing gets buffers of its own; back in the
    // first one, the kept buffers still hold what they drew there.
    std::vector<uint8_t> other;
    {
        Tandrel::Test::SeparateGLContext context;
        ASSERT_TRUE(context.IsReady());
        Tandrel::Test::TextureRenderTarget target(kBatchedDrawSize);
        BatchedDrawSetWindowState();
        BatchedDrawSetZoomedView();
        other = BatchedDrawRender([&] { draw(moved, true); });
    }
    m_target.reset();
    m_target = std::make_unique<Tandrel::Test::TextureRenderTarget>(kBatchedDrawSize);
    BatchedDrawSetWindowState();
    BatchedDrawSetZoomedView();
    const std::vector<uint8_t> expectedMoved = BatchedDrawRender([&] { draw(moved, false); });
    ASSERT_GT(BatchedDrawPixelsOtherThan(expectedMoved, BatchedDrawRender([] {})), 300u);
    EXPECT_EQ(BatchedDrawDifferingPixels(expectedMoved, other), 0u);
    EXPECT_EQ(BatchedDrawDifferingPixels(expectedMoved, BatchedDrawRender([&] { draw(moved, true); })), 0u);
}
