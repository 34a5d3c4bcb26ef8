#include "ClothStepJoinFilter.h"

#include "QtView2D.h"
#include "QtView3D.h"

#include "Ingredient/Cloth/GarmentCloth.h"
#include "Ingredient/Library/Library.h"

#include <QEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

// The events by which the user reaches the program's handlers.
bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::Close:
    case QEvent::Drop:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::NativeGesture:
    case QEvent::InputMethod:
    case QEvent::FileOpen:
        return true;
    default:
        return false;
    }
}

// The graphics view the receiver belongs to, if any: its viewport gets the
// pointer, the view itself the keys.
const QGraphicsView* OwningGraphicsView(const QObject* receiver)
{
    for (const QObject* object = receiver; object != nullptr; object = object->parent()) {
        if (const auto* view = qobject_cast<const QGraphicsView*>(object))
            return view;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow())
            return nullptr;
    }
    return nullptr;
}

}  // namespace

ClothStepJoinFilter::ClothStepJoinFilter(QObject* parent)
    : QObject(parent)
{
}

bool ClothStepJoinFilter::NeedsCloth(const QObject* receiver, const QEvent& event)
{
    const QEvent::Type type = event.type();
    if (!IsUserInput(type))
        return false;
    const bool pointer = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease ||
                         type == QEvent::MouseMove;
    // Opening a menu and moving over its items; an item acts on its release
    // or its key.
    if (qobject_cast<const QMenuBar*>(receiver) != nullptr && pointer)
        return false;
    if (qobject_cast<const QMenu*>(receiver) != nullptr &&
        (type == QEvent::MouseMove || type == QEvent::MouseButtonPress))
        return false;
    // The pattern window's view passes its keys on to its scene.
    const QGraphicsView* view = OwningGraphicsView(receiver);
    const auto* patterns = dynamic_cast<const QtView2D*>(receiver);
    if (patterns == nullptr && view != nullptr)
        patterns = dynamic_cast<const QtView2D*>(view->scene());
    if (patterns != nullptr)
        return !patterns->AnswersWithoutCloth(event);
    // The pointer over anything but the 3D window, which picks the cloth.
    const bool over3D = view != nullptr && dynamic_cast<const QtView3D*>(view->scene()) != nullptr;
    if (type == QEvent::MouseMove && !over3D && static_cast<const QMouseEvent&>(event).buttons() == Qt::NoButton)
        return false;
    return true;
}

bool ClothStepJoinFilter::eventFilter(QObject* receiver, QEvent* event)
{
    if (IsUserInput(event->type()) &&
        (event->type() != QEvent::MouseMove || static_cast<const QMouseEvent*>(event)->buttons() != Qt::NoButton))
        m_input = true;
    Tandrel::GarmentCloth* cloth = Tandrel::Library::Instance().GetGarmentCloth();
    if (cloth != nullptr && cloth->IsStepBeside() && NeedsCloth(receiver, *event))
        cloth->JoinSolverStep();
    return QObject::eventFilter(receiver, event);
}
