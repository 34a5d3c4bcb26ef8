#pragma once
// The values the window hosts ask the user for: sizes of new shapes, split
// lengths, scales, memo texts and image files. The main window answers with
// its dialogs; tests script the answers. Every answer of this base declines
// and leaves its arguments as they were.
#include <QString>

class QWidget;

namespace Tandrel {
class PatternEditor;
struct vec2;
}

class HostPrompts {
public:
    HostPrompts() = default;
    HostPrompts(const HostPrompts&) = delete;
    HostPrompts& operator=(const HostPrompts&) = delete;
    virtual ~HostPrompts();

    // Width and height of a new rectangle or print texture, offered at the
    // values given; an empty title is the plain rectangle dialog. The
    // editor, when given, shows the rectangle as its pending outline while
    // the prompt is open, centred on *centre or, without one, on the
    // editor's anchor point; the outline is empty again afterwards.
    virtual bool AskRectangleSize(QWidget* parent, const QString& title, Tandrel::PatternEditor* editor,
                                  const Tandrel::vec2* centre, bool constrained, float& width, float& height);
    // The four extents of a new dart from its centre, previewed around the
    // editor's anchor point when an editor is given.
    virtual bool AskDartSize(QWidget* parent, Tandrel::PatternEditor* editor, float& up, float& left, float& down,
                             float& right);
    // The diameter of a new circle, offered at the value given; the editor,
    // when given, previews it through its current point.
    virtual bool AskCircleDiameter(QWidget* parent, Tandrel::PatternEditor* editor, float& diameter);
    // The lengths of the editor's picked line either side of the split
    // point. The editor, when given, previews the split on the picked shape;
    // a split into more than two pieces is left there as its split points,
    // with the lengths unchanged.
    virtual bool AskLineLengths(QWidget* parent, Tandrel::PatternEditor* editor, float& before, float& after);
    // Horizontal and vertical scale in percent of the selection, or of the
    // picked shape's texture, whose size at that scale is given in mm. The
    // editor shows each typed scale on its transform working copies or on
    // the texture while the prompt is open.
    virtual bool AskScalePercent(QWidget* parent, Tandrel::PatternEditor* editor, bool texture,
                                 const Tandrel::vec2& size, float& xPercent, float& yPercent);
    // The distance a dragged selection should end at.
    virtual bool AskDistance(QWidget* parent, float length, float& distance, int mode, bool shiftHeld);
    // The length a seam line being sewn (mode 6) or edited (mode 9) should
    // have; in mode 9 the distance is its difference to the paired side.
    // shiftHeld comes back as Shift stood when the prompt closed.
    virtual bool AskSeamLength(QWidget* parent, float& length, float distance, int mode, bool& shiftHeld);
    // The text of a new memo.
    virtual bool AskMemoText(QString& text);
    // An existing image file; empty when cancelled.
    virtual QString AskOpenImageFile(QWidget* parent, const QString& caption, const QString& folder,
                                     const QString& filter);

    // The image of a new print texture: asked in the folder of the last
    // one chosen (the program folder at first), whose folder is then kept
    // for the next time. Empty when cancelled.
    QString AskPrintTextureImage(QWidget* parent, const QString& caption);
};
