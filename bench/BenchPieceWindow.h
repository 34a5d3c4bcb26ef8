#pragma once

// The shown main window with round pieces put into its 2D window as a
// garment holds them; every run starts a new garment, and the last one's
// pieces go with the window.
#include "BenchMainWindow.h"

#include "GuiBase/View2DBase.h"
#include "Math/vec2.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Model/Pattern.h"

#include <cmath>
#include <numbers>
#include <vector>

struct BenchPieceWindow : BenchMainWindow {
    static constexpr float kPieceRadius = 100.0f;
    static constexpr float kPieceSpacing = 250.0f;

    ~BenchPieceWindow()
    {
        window->ChangePropertyWidget({}, false);
        if (Tandrel::PatternEditor* editor = Editor())
            editor->ClearAll();
    }

    Tandrel::PatternEditor* Editor() const
    {
        Tandrel::View2DBase* view = window->GetView2D();
        return view != nullptr ? view->GetEditor() : nullptr;
    }

    // An empty garment with the document's default fabric, as the program
    // starts one; false without a 2D window.
    bool StartGarment()
    {
        Tandrel::PatternEditor* editor = Editor();
        if (editor == nullptr)
            return false;
        window->ChangePropertyWidget({}, false);
        editor->ClearAll();
        return true;
    }

    // The index-th piece of a grid of ten a row: a round outline of the
    // given number of points, in the 2D window.
    Tandrel::Pattern* AddRoundPiece(int index, int points)
    {
        std::vector<Tandrel::vec2> outline;
        const Tandrel::vec2 centre(float(index % 10) * kPieceSpacing, float(index / 10) * kPieceSpacing);
        for (int p = 0; p < points; ++p) {
            const float angle = 2.0f * std::numbers::pi_v<float> * float(p) / float(points);
            outline.push_back(centre + Tandrel::vec2(std::cos(angle), std::sin(angle)) * kPieceRadius);
        }
        Tandrel::PatternEditor* editor = Editor();
        auto* piece = new Tandrel::Pattern(outline);
        editor->GetPatterns().AddPattern(piece, editor);
        editor->RetainUntilCleared({piece}, {}, {});
        return piece;
    }
};
