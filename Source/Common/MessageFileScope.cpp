/*
 * Keeps one process-wide path that a scope replaces and later puts back, so nested scopes must end
 * in reverse order.
 */
#include "Common/MessageFileScope.h"

#include <QDir>
#include <QFileInfo>

namespace Tandrel {

namespace {

QString g_currentPath;

}  // namespace

MessageFileScope::MessageFileScope(const QString& path) : m_previous(g_currentPath)
{
    g_currentPath = path;
}

MessageFileScope::~MessageFileScope()
{
    g_currentPath = m_previous;
}

QString MessageFileScope::Decorate(const QString& text)
{
    if (g_currentPath.isEmpty())
        return text;
    const QString shown = QDir::toNativeSeparators(g_currentPath);
    const QString name = QFileInfo(g_currentPath).fileName();
    // An empty name, from a path ending in a slash, would match any text.
    if (text.contains(shown) || (!name.isEmpty() && text.contains(name)))
        return text;
    return text + QLatin1Char('\n') + shown;
}

}  // namespace Tandrel
