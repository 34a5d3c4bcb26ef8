#pragma once

#include "TandrelLoom.h"

#include "PatternEditor/Editor/PatternEditor.h"

// Puts the pattern window's tool and its seam and stitch lines back as they
// were when it was made (choosing a tool sets the lines of that tool), and
// refreshes the given window's tool bars with them.
class KeptPatternTool {
public:
    explicit KeptPatternTool(Tandrel::PatternEditor& editor, TandrelLoom* refreshed = nullptr)
        : m_editor(editor)
        , m_refreshed(refreshed)
        , m_mode(editor.GetEditMode())
        , m_seams(editor.GetShowSeamLines())
        , m_stitches(editor.GetShowStitchLines())
    {
    }
    ~KeptPatternTool()
    {
        m_editor.SetEditMode(m_mode);
        m_editor.SetShowSeamLines(m_seams);
        m_editor.SetShowStitchLines(m_stitches);
        if (m_refreshed != nullptr)
            m_refreshed->UpdateToolBar();
    }
    KeptPatternTool(const KeptPatternTool&) = delete;
    KeptPatternTool& operator=(const KeptPatternTool&) = delete;

private:
    Tandrel::PatternEditor& m_editor;
    TandrelLoom* const m_refreshed;
    const int m_mode;
    const bool m_seams;
    const bool m_stitches;
};
