#pragma once

// What a benchmark of the application's main window needs besides the
// window: a start-up controller that never quits, and settings in a folder
// of the run's own.
#include "InitializeInterface.h"

#include "Common/ProductInfo.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>

class BenchNoQuit : public InitializeInterface {
public:
    void Quit() override {}
};

class BenchPrivateSettings {
public:
    BenchPrivateSettings()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_folder.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_folder.path());
        Tandrel::ProductInfo::Instance().Set(1, 4, 0, 7014, QStringLiteral("Tandrel Loom 3 Pro"));
    }

private:
    QTemporaryDir m_folder;
};
