#pragma once

#include <QString>

namespace Tandrel {

// The settings of one kind of topstitch; also the record of a stitch preset,
// which its preset name identifies.
class StitchProperty {
public:
    StitchProperty() = default;
    StitchProperty(const StitchProperty&) = default;
    StitchProperty& operator=(const StitchProperty&) = default;
    virtual ~StitchProperty() = default;

    const QString& GetPresetName() const { return m_presetName; }
    void SetPresetName(const QString& name) { m_presetName = name; }

private:
    QString m_presetName;
};

}  // namespace Tandrel
