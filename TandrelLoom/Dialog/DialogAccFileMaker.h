#pragma once

#include "TRWidget/TRDialog.h"
#include "ui_DialogAccFileMaker.h"

#include <QString>

class FileDialogs;

namespace Tandrel {

class MainFrameBase;
class TitleBar;

// "Accessory Map File Maker": maps the vertices of a chosen shoe onto the
// loaded avatar's body and writes the accessory map beside the shoe's file.
// The offset (millimetres, never converted) widens the search around each
// body triangle.
class DialogAccFileMaker : public TRDialog, public Ui::DialogAccFileMaker {
    Q_OBJECT

public:
    DialogAccFileMaker(MainFrameBase& frame, FileDialogs& files, QWidget* parent);
    ~DialogAccFileMaker() override;

    const QString& GetAccessoryPath() const { return m_accessoryPath; }

public slots:
    void OnLoad();
    void OnMake();

private:
    MainFrameBase& m_frame;
    FileDialogs& m_files;
    TitleBar* m_titleBar = nullptr;
    QString m_accessoryPath;
};

}  // namespace Tandrel
