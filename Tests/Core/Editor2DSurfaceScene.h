#pragma once

#include "Ingredient/Library/Library.h"
#include "Ingredient/ViewControlSettings.h"
#include "Math/mat3.h"
#include "ModelTestSupport.h"
#include "PatternEditor/Model/Pattern.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Point.h"
#include "PatternEditor/Model/Shape2D.h"
#include "Shape2DTestSupport.h"
#include "Support/UsualViewBindings.h"

#include <cmath>

namespace Tandrel::Test {

// Two 100 mm squares, at (0, 0) and (200, 0), the first with a 20 mm
// internal square at (40, 40), in a pattern editor under the scene root;
// 1 mm per pixel. The view-control bindings are those of a usual set-up
// (popup: right button; panning: middle button; zoom: Alt with the right
// button) and are put back, with the held keys and buttons, afterwards.
class Editor2DSurfaceScene {
public:
    Editor2DSurfaceScene()
    {
        Library& library = Library::Instance();
        if (ViewControlSettings* settings = library.GetViewControlSettings()) {
            m_savedSettings = *settings;
            ApplyUsualViewBindings(*settings);
            settings->SetZoomIncrement(1.0f);
            settings->SetZoomDirection(0);
        }
        Hold(0, 0);
        editor.GetCamera().SetViewportRect(0, 0, 1000, 1000);
        editor.GetCamera().SetOrthoWidth(500.0f);
        first->AddChild(inner);
        first->GetInternalShapes().push_back(inner);
        first->GetAllInternalShapes().push_back(inner);
        for (Pattern* pattern : {first, second}) {
            editor.AddChild(pattern);
            editor.GetPatterns().push_back(pattern);
        }
        library.GetSceneRoot().AddChild(&editor);
        library.UnselectAll();
    }
    ~Editor2DSurfaceScene()
    {
        Library& library = Library::Instance();
        editor.StartOverOperation();
        library.GetSceneRoot().RemoveChild(&editor);
        int sync = -1;
        int saved = -1;
        editor.RemoveNonAvatarRecords(sync, saved);
        for (Pattern* pattern : {first, second}) {
            editor.RemoveChild(pattern);
            delete pattern;
        }
        if (ViewControlSettings* settings = library.GetViewControlSettings())
            *settings = m_savedSettings;
        Hold(0, 0);
    }
    Editor2DSurfaceScene(const Editor2DSurfaceScene&) = delete;
    Editor2DSurfaceScene& operator=(const Editor2DSurfaceScene&) = delete;

    // The keys and buttons held at the next event.
    static void Hold(int32_t keys, int32_t buttons)
    {
        Library::Instance().SetCurrentModifierKeys(keys);
        Library::Instance().SetCurrentMouseButtons(buttons);
    }

    static vec2 World(const Shape2D& shape, const Point& point)
    {
        mat3 world;
        shape.GetWorldMatrix(world);
        return world.TransformPoint2D(point.m_Position);
    }
    static vec2 WorldCorner(const Shape2D& shape, size_t index) { return World(shape, *shape.GetPoints()[index]); }
    static bool Near(const vec2& a, const vec2& b, float tolerance = 1e-3f)
    {
        return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance;
    }

    AssertionRecorder messages;
    PatternEditor editor;
    Pattern* first = new Pattern(Square(0, 0, 100));
    Pattern* second = new Pattern(Square(200, 0, 100));
    Shape2D* inner = new Shape2D(Square(40, 40, 20), first, true, false);

private:
    ViewControlSettings m_savedSettings;
};

}  // namespace Tandrel::Test
