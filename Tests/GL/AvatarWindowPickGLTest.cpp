#include <GL/glew.h>

#include "Support/GLTestFixture.h"
#include "WindowTools/AvatarWindowPickingAction.h"
#include "Ingredient/Camera.h"
#include "Ingredient/Element.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Tandrel {
namespace {

constexpr int kDensePickCount = 200;
constexpr int kDensePickNearest = 137;

// A tool whose handle pass draws a stack of small squares over the view's
// centre, one element each, so that a single pick hits all of them.
class DensePickTool : public AvatarWindowPickingAction {
public:
    explicit DensePickTool(Camera* camera) : AvatarWindowPickingAction(camera, nullptr)
    {
        for (int i = 0; i < kDensePickCount; ++i)
            elements.push_back(std::make_unique<Element>());
    }

    std::vector<std::unique_ptr<Element>> elements;

protected:
    void DrawHandlesForPick(int32_t flag, int32_t, int32_t) override
    {
        if (flag != kPickGizmo)
            return;
        for (int i = 0; i < kDensePickCount; ++i) {
            // The chosen one lies nearest the eye.
            const float z = i == kDensePickNearest ? 100.0f : -static_cast<float>(i);
            glLoadName(elements[static_cast<size_t>(i)]->GetId());
            glBegin(GL_QUADS);
            glVertex3f(-20.0f, -20.0f, z);
            glVertex3f(20.0f, -20.0f, z);
            glVertex3f(20.0f, 20.0f, z);
            glVertex3f(-20.0f, 20.0f, z);
            glEnd();
        }
    }
};

class AvatarWindowPickGLTest : public Test::GLTestFixture {};

TEST_F(AvatarWindowPickGLTest, MoreHitsThanTheFirstBufferHoldsStillPickTheNearest)
{
    Camera camera;
    camera.SetViewportRect(0, 0, 400, 300);
    camera.SetPosition(vec3(0.0f, 0.0f, 1000.0f));
    DensePickTool tool(&camera);
    Element* picked = tool.PickElement(vec2(200.0f, 150.0f), AvatarWindowPickingBase::kPickGizmo, &camera);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked, tool.elements[kDensePickNearest].get());
    EXPECT_GT(tool.GetSelectionBuffer().size(), AvatarWindowPickingBase::kSelectionBufferWords);
    // Nothing under a corner far from the squares.
    EXPECT_EQ(tool.PickElement(vec2(5.0f, 5.0f), AvatarWindowPickingBase::kPickGizmo, &camera), nullptr);
}

}  // namespace
}  // namespace Tandrel
