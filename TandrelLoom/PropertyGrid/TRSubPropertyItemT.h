#pragma once

#include <QColor>
#include <QString>
#include <vector>

namespace Tandrel {

class Element;
class PatternList;
class TRPropertyItem;

// The second base of every property editor: the objects the editor shows and
// the property row that holds it. The editors override the two refreshes.
class TRSubPropertyItemT {
public:
    // What a spin slider reports through its SliderChanged signal.
    enum SliderEventType : int {
        kSliderMoved = 0,
        kSliderPressed = 1,
        kSliderDragged = 2,
        kSliderReleased = 3,
    };

    TRSubPropertyItemT() : m_mixedColor(ParseMixedColor(QStringLiteral("#E35B00"))) {}
    virtual ~TRSubPropertyItemT() = default;
    TRSubPropertyItemT(const TRSubPropertyItemT&) = delete;
    TRSubPropertyItemT& operator=(const TRSubPropertyItemT&) = delete;

    // Takes a new object list and refreshes the editor.
    virtual void UpdateFromObjects(const std::vector<Element*>& objects) { (void)objects; }
    // The same for editors whose model is a pattern list.
    virtual void UpdateFromList(const std::vector<Element*>& objects, PatternList* list)
    {
        (void)objects;
        (void)list;
    }

    // Set by the row when it adopts the editor; not owned.
    TRPropertyItem* m_ownerRow = nullptr;
    // The objects last handed to the editor; not owned.
    std::vector<Element*> m_objects;
    // Marks values that differ between the objects.
    QColor m_mixedColor;

private:
    // "#RRGGBB" pair by pair; a pair that is not hexadecimal gives the
    // fallback colour.
    static QColor ParseMixedColor(const QString& text)
    {
        bool redOk = false, greenOk = false, blueOk = false;
        const int red = text.mid(1, 2).toInt(&redOk, 16);
        const int green = text.mid(3, 2).toInt(&greenOk, 16);
        const int blue = text.mid(5, 2).toInt(&blueOk, 16);
        if (!redOk || !greenOk || !blueOk)
            return QColor(200, 100, 50);
        return QColor(red, green, blue);
    }
};

}  // namespace Tandrel
