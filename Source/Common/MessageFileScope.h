#pragma once

#include <QString>

namespace Tandrel {

// While one lives, the information and warning boxes name the file that is
// being read or written: a line with its path follows the text, unless the
// text names the file already. The innermost scope names its file; when it
// ends, the one around it names its own again. GUI thread only.
class MessageFileScope {
public:
    explicit MessageFileScope(const QString& path);
    ~MessageFileScope();
    MessageFileScope(const MessageFileScope&) = delete;
    MessageFileScope& operator=(const MessageFileScope&) = delete;

    // The text as the box shows it inside the current scope.
    static QString Decorate(const QString& text);

private:
    QString m_previous;
};

}  // namespace Tandrel
