#pragma once

#include <QSpinBox>
#include <QString>
#include <QValidator>

namespace Tandrel {

// An integer box that lets a number beyond its range be typed and limits it
// to the nearer end once the typing is done. Qt's own box refuses the key
// that leaves the range instead, so 150 typed into 0..100 would read 15.
class RangeLimitingSpinBox : public QSpinBox {
    Q_OBJECT

public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString& text, int& position) const override;
    void fixup(QString& text) const override;

private:
    // The typed number between the prefix and the suffix, when it is one.
    bool TypedNumber(const QString& text, qlonglong& number) const;
};

}  // namespace Tandrel
