#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <functional>

class FileDialogs;

// The scene's simulation settings: presets, the solver's steps and stop
// rule, the collision switches, ground, gravity, damping and the thread
// count, with ".smp" files opened and saved from the header.
class SimulationPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    // mainWindow holds the quality actions and the animation editor the
    // page keeps in step; dialogs gives the file dialogs to ask with.
    SimulationPropertyWidget(QWidget* parent, QWidget* mainWindow, std::function<FileDialogs&()> dialogs);
    ~SimulationPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

public slots:
    void OnSimulationOpen();
    void OnSimulationSave();

private:
    void BuildHeader();
    void BuildRows();
    void OpenOrSaveFile(bool save);
    // The quality actions and the animation editor's box follow the name.
    void FollowPresetName(const QString& name) const;

    QWidget* m_mainWindow = nullptr;
    std::function<FileDialogs&()> m_dialogs;
};
