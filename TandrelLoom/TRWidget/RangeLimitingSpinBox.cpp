#include "TRWidget/RangeLimitingSpinBox.h"

#include <algorithm>

namespace Tandrel {

bool RangeLimitingSpinBox::TypedNumber(const QString& text, qlonglong& number) const
{
    QString bare = text;
    if (!prefix().isEmpty() && bare.startsWith(prefix()))
        bare.remove(0, prefix().size());
    if (!suffix().isEmpty() && bare.endsWith(suffix()))
        bare.chop(suffix().size());
    bool ok = false;
    number = locale().toLongLong(bare.trimmed(), &ok);
    return ok;
}

QValidator::State RangeLimitingSpinBox::validate(QString& text, int& position) const
{
    const QValidator::State state = QSpinBox::validate(text, position);
    qlonglong number = 0;
    if (state == QValidator::Invalid && TypedNumber(text, number))
        return QValidator::Intermediate;
    return state;
}

void RangeLimitingSpinBox::fixup(QString& text) const
{
    qlonglong number = 0;
    if (!TypedNumber(text, number)) {
        QSpinBox::fixup(text);
        return;
    }
    const auto limited = static_cast<int>(std::clamp<qlonglong>(number, minimum(), maximum()));
    text = prefix() + textFromValue(limited) + suffix();
}

}  // namespace Tandrel
