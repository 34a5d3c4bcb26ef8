#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogPosFileLoad2.h"

#include <QString>
#include <cstdint>

namespace Tandrel {

// Which parts of a pose or motion file to apply, under the caller's title.
class DialogPosFileLoad2 : public TRDialog, public Ui::DialogPosFileLoad2 {
    Q_OBJECT

public:
    // The load types, as the pose and motion loading number them.
    static constexpr int32_t kSizeRotationAndPosition = 0;
    static constexpr int32_t kJointRotationOnly = 1;

    DialogPosFileLoad2(QWidget* parent, const QString& title);
    ~DialogPosFileLoad2() override;

    int32_t GetLoadType() const { return m_loadType; }

public slots:
    void OnLoadPoseAll();
    void OnLoadPoseJointRotationAndPosition();

private:
    int32_t m_loadType = kSizeRotationAndPosition;
};

}  // namespace Tandrel
