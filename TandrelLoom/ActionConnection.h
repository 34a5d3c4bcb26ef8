#pragma once
// The checked connection of the window's commands. Every action of the
// form, the tool bars, the drop-down buttons, the context menus and the docks
// reaches its slot through here. The slot is a member pointer, so a row that
// names a slot the receiver does not have fails to compile; and each
// connection is kept on its action, so what an action reaches can be asked
// for as long as it lives.
#include "HostWindow.h"

#include <QAction>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

#include <span>
#include <type_traits>

class ActionConnection {
public:
    // The action's signal a command follows: triggered or toggled.
    using Signal = void (QAction::*)(bool);

    // One command: the action's object name and the member of the receiver
    // that carries it out.
    template <class Receiver>
    struct Row {
        constexpr Row(const char* name, void (Receiver::*command)()) : action(name), onTriggered(command) {}
        constexpr Row(const char* name, Signal followed, void (Receiver::*command)(bool))
            : action(name), signal(followed), onSignal(command)
        {
        }

        const char* action;
        Signal signal = &QAction::triggered;
        void (Receiver::*onTriggered)() = nullptr;
        void (Receiver::*onSignal)(bool) = nullptr;
    };

    // Connects the action's signal to the receiver's member and keeps the
    // connection on the action. False, and nothing connected, when either
    // is missing.
    template <class Receiver, class Slot>
    static bool Connect(QAction* action, Signal signal, Receiver* receiver, Slot slot)
    {
        if (action == nullptr || receiver == nullptr)
            return false;
        return Record(*action, *receiver, QObject::connect(action, signal, receiver, slot));
    }

    // Connects the rows in order (the order decides the order in which the
    // slots of one action run) and returns a line for each row whose action
    // the window does not hold, or whose receiver is not built.
    template <class Receiver>
    static QStringList ConnectRows(const HostWindow& window, Receiver* receiver,
                                   std::type_identity_t<std::span<const Row<Receiver>>> rows)
    {
        QStringList missing;
        for (const Row<Receiver>& row : rows) {
            QAction* action = window.FindAction(QLatin1String(row.action));
            const bool connected = row.onTriggered != nullptr
                                       ? Connect(action, row.signal, receiver, row.onTriggered)
                                       : Connect(action, row.signal, receiver, row.onSignal);
            if (!connected)
                missing.append(Describe(row.action, action != nullptr, Receiver::staticMetaObject.className()));
        }
        return missing;
    }

    // The receivers of the action's kept connections that still stand, in
    // the order they were connected.
    static QList<QObject*> LiveReceivers(const QAction& action);

private:
    static bool Record(QAction& action, QObject& receiver, const QMetaObject::Connection& connection);
    static QString Describe(const char* action, bool actionFound, const char* receiverClass);
};
