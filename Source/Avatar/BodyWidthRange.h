#pragma once

#include <QString>
#include <cstdio>

namespace Tandrel {

// The bounds of one width (girth) measurement.
class BodyWidthRange {
public:
    BodyWidthRange() = default;
    BodyWidthRange(const QString& label, float minimum, float maximum);

    bool operator==(const BodyWidthRange&) const = default;

    bool Write(FILE* file) const;
    bool Read(FILE* file);

    QString label;
    float minimum = 0.0f;
    float maximum = 0.0f;
};

}  // namespace Tandrel
