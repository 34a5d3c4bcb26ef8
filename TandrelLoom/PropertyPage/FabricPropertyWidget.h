#pragma once

#include "PropertyGrid/PropertyEditorUtil.h"

#include <cstdint>
#include <functional>
#include <vector>

class FileDialogs;
class PageMaterial;
class PagePhysical;
class QObject;

namespace Tandrel {
class TRTabWidget;
}

// The page of the selected fabrics: their name, fabric files opened into
// them and saved from the first, a reset of their face materials, one
// opacity for all their faces and their physical values with preset files.
class FabricPropertyWidget : public PropertyEditorUtil {
    Q_OBJECT

public:
    // dialogs gives the file dialogs to ask with.
    FabricPropertyWidget(QWidget* parent, std::function<FileDialogs&()> dialogs);
    ~FabricPropertyWidget() override;

    void UpdateFromSelection(const std::vector<Tandrel::Element*>& elements) override;

    // 0 opens a preset file into the first listed fabric, 1 saves its
    // values to one; other modes ask nothing.
    void OpenOrSavePhysicalFile(int mode);
    // False, with a message and nothing changed, when the file does not read.
    bool LoadPhysicalFile(const QString& path);
    // False, with a message and the file that was there kept, when the file
    // cannot be written.
    bool SavePhysicalFile(const QString& path);

    PagePhysical* GetPhysicalPage() const { return m_physicalPage; }
    // The material pages of the front, back and side faces, in that order.
    PageMaterial* GetMaterialPage(uint32_t faceSide) const;
    Tandrel::TRTabWidget* GetTabWidget() const { return m_tabWidget; }

public slots:
    void OnPressOpen();
    void OnPressSave();
    void OnResetMaterial();
    void OnFabricOpen();
    void OnFabricSave();

private:
    QWidget* CreateFabricHeader();
    QWidget* CreatePhysicalHeader();
    // Asks for a file through the dialogs, starting in the folder kept under
    // the key, and keeps the chosen file's folder there; empty when cancelled.
    QString AskFile(bool save, const QString& caption, const QString& key, const QString& filter);

    PageMaterial* m_frontPage = nullptr;
    PageMaterial* m_backPage = nullptr;
    PageMaterial* m_sidePage = nullptr;
    PagePhysical* m_physicalPage = nullptr;
    Tandrel::TRTabWidget* m_tabWidget = nullptr;
    std::function<FileDialogs&()> m_dialogs;
};

// The "Material" header with its reset button, which calls the receiver's
// OnResetMaterial() slot.
QWidget* CreateMaterialHeader(QObject* receiver);
