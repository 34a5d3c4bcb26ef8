/*
 * Keeps the connections made for an action in a record object that is a child of the action, and
 * answers from it which receivers are still connected. Record makes the child at the first
 * connection and appends to it; LiveReceivers reads it in that order.
 */
#include "ActionConnection.h"

#include <QPointer>

#include <utility>
#include <vector>

namespace {

// The connections made for one action; a child of the action, so it goes
// with it.
class ConnectionRecord : public QObject {
public:
    explicit ConnectionRecord(QAction& action) : QObject(&action) {}

    // The QPointer turns null when the receiver is destroyed, so no dangling receiver is handed
    // out.
    std::vector<std::pair<QPointer<QObject>, QMetaObject::Connection>> connections;
};

ConnectionRecord* RecordOf(const QAction& action)
{
    for (QObject* child : action.children()) {
        // The record class has no Q_OBJECT macro, so qobject_cast could not tell it apart.
        if (auto* record = dynamic_cast<ConnectionRecord*>(child))
            return record;
    }
    return nullptr;
}

}  // namespace

bool ActionConnection::Record(QAction& action, QObject& receiver, const QMetaObject::Connection& connection)
{
    // A connect that failed gives a false handle, and nothing is recorded.
    if (!connection)
        return false;
    ConnectionRecord* record = RecordOf(action);
    if (record == nullptr)
        record = new ConnectionRecord(action);
    record->connections.emplace_back(&receiver, connection);
    return true;
}

QList<QObject*> ActionConnection::LiveReceivers(const QAction& action)
{
    QList<QObject*> receivers;
    if (const ConnectionRecord* record = RecordOf(action)) {
        // A receiver connected twice is listed twice.
        for (const auto& [receiver, connection] : record->connections) {
            // A connection stands while both ends do.
            if (receiver != nullptr && connection)
                receivers.append(receiver.data());
        }
    }
    return receivers;
}

QString ActionConnection::Describe(const char* action, bool actionFound, const char* receiverClass)
{
    return actionFound ? QStringLiteral("%1: no %2 to receive it").arg(QLatin1String(action), QLatin1String(receiverClass))
                       : QStringLiteral("%1: no such action").arg(QLatin1String(action));
}
