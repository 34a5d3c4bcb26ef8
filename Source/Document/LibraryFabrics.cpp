// The document's fabric lists: default names, the default fabric, adding
// and deleting fabrics with undo, the fabrics a garment stores, and the
// swatch of fabric files.
#include "Ingredient/Library/Library.h"

#include "Common/AssertSources.h"
#include "Common/ColorByte.h"
#include "Ingredient/Library/LibraryRecords.h"
#include "Common/PathUtility.h"
#include "Common/RecordIO.h"
#include "Common/TRAssert.h"
#include "Common/Utility.h"
#include "GuiBase/MainFrameBase.h"
#include "Ingredient/GL/TextureColorChangeHelper.h"
#include "PatternEditor/Editor/PatternEditor.h"
#include "PatternEditor/Fabric/Fabric.h"
#include "PatternEditor/Fabric/FabricLibrary.h"

#include <QFile>
#include <QImage>
#include <QPixmap>
#include <algorithm>
#include <memory>

namespace Tandrel {

namespace {

const QString kDefaultFabricName = QStringLiteral("BASIC_FABRIC");
const QString kNewFabricPrefix = QStringLiteral("FABRIC");

// The decimal integer of the text; false when it is not one.
bool ReadDecimal(const QString& text, int& value)
{
    bool ok = false;
    const int read = text.toInt(&ok, 10);
    if (ok)
        value = read;
    return ok;
}

void EraseAll(std::vector<Fabric*>& list, const std::vector<Fabric*>& doomed)
{
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&doomed](Fabric* fabric) {
                                  return std::find(doomed.begin(), doomed.end(), fabric) != doomed.end();
                              }),
               list.end());
}

}  // namespace

// ---- Look-ups ------------------------------------------------------------------------

Fabric* Library::GetFabric(int index)
{
    if (!trAssert(index >= 0 && index < GetFabricCount(), kLibrarySource, AssertionCode::LibraryFabricIndexInRange))
        return nullptr;
    return (*m_fabricLibrary)[static_cast<size_t>(index)];
}

Fabric* Library::FindFabricByIndex(int index) const
{
    if (index < 0 || index >= GetFabricCount())
        return nullptr;
    return (*m_fabricLibrary)[static_cast<size_t>(index)];
}

int Library::GetFabricIndex(Fabric* fabric)
{
    const auto it = std::find(m_fabricLibrary->begin(), m_fabricLibrary->end(), fabric);
    if (!trAssert(it != m_fabricLibrary->end(), __FILE__, __LINE__))
        return -1;
    return static_cast<int>(it - m_fabricLibrary->begin());
}

Fabric* Library::GetFabricAtListRow(int row)
{
    return m_mainFrame != nullptr ? m_mainFrame->GetFabricAt(row) : nullptr;
}

int Library::GetFabricListIndex(Fabric* fabric)
{
    return m_mainFrame != nullptr ? m_mainFrame->GetFabricRow(fabric) : -1;
}

void Library::GetSelectedListedFabrics(std::vector<Fabric*>& out)
{
    for (Fabric* fabric : *m_fabricList) {
        if (fabric != nullptr && fabric->IsActive() && fabric->IsSelected())
            out.push_back(fabric);
    }
}

void Library::CollectListedFabrics(std::vector<Element*>& out)
{
    for (Fabric* fabric : *m_fabricLibrary) {
        if (fabric != nullptr && fabric->IsActive() && fabric->IsSelected())
            out.push_back(fabric);
    }
}

// ---- Names -----------------------------------------------------------------------------

QString Library::NextDefaultFabricName() const
{
    if (m_fabricList->empty())
        return kDefaultFabricName;
    int largest = 0;
    for (const Fabric* fabric : *m_fabricList) {
        if (fabric == nullptr || !fabric->IsActive())
            continue;
        const QString& name = fabric->GetName();
        int number = 0;
        if (name.section(QLatin1Char('_'), 0, 0) == kNewFabricPrefix &&
            ReadDecimal(name.section(QLatin1Char('_'), 1, 1), number))
            largest = std::max(largest, number);
    }
    return kNewFabricPrefix + QLatin1Char('_') + QString::number(largest + 1);
}

QString Library::MakeFabricCopyName(const QString& name) const
{
    int largest = 0;
    for (const Fabric* fabric : *m_fabricList) {
        if (fabric == nullptr || !fabric->IsActive() || name.isEmpty())
            continue;
        const QString part = fabric->GetName().section(name, 1, 1);
        if (part.isEmpty())
            continue;
        const QString number = part.section(QLatin1Char('_'), 1, 1)
                                   .section(QLatin1Char('('), 1, 1)
                                   .section(QLatin1Char(')'), 0, 0);
        int read = 0;
        if (ReadDecimal(number, read))
            largest = std::max(largest, read);
    }
    return name + QStringLiteral("_(") + QString::number(largest + 1) + QLatin1Char(')');
}

// ---- Default fabric, adding and deleting ------------------------------------------------------

void Library::CreateDefaultFabric()
{
    auto* fabric = new Fabric(NextDefaultFabricName());
    fabric->SetDefault(true);
    fabric->PlusRefer();
    AddFabric(fabric, false);
    // The default fabric is the fabric library's first, whatever outlived
    // the last garment: its release gives up the first one's count.
    std::rotate(m_fabricLibrary->begin(), m_fabricLibrary->end() - 1, m_fabricLibrary->end());
    if (m_mainFrame != nullptr)
        m_mainFrame->RebuildFabricList();
}

void Library::AddFabric(Fabric* fabric, bool selectAlone)
{
    if (!trAssert(fabric != nullptr, kLibrarySource, AssertionCode::LibraryAddNullFabric))
        return;
    std::vector<ElementSelectionState> before;
    CollectSelectionStates(before);
    ElementVector<Fabric*> listBefore;
    CopyFabricList(listBefore);

    m_fabricLibrary->push_back(fabric);
    m_fabricList->push_back(fabric);
    if (!selectAlone)
        return;

    UnselectAll();
    static_cast<Element*>(fabric)->Select();
    std::vector<ElementSelectionState> after;
    CollectSelectionStates(after);
    PatternEditor* editor = FindPatternEditor();
    const auto& build = GetDocumentRecordBuilders().addFabric;
    if (editor != nullptr && build)
        editor->PushUndo(build(editor, listBefore, {fabric}, before, after));
}

void Library::AddFabrics(const std::vector<Fabric*>& fabrics)
{
    std::vector<ElementSelectionState> before;
    CollectSelectionStates(before);
    UnselectAll();
    ElementVector<Fabric*> listBefore;
    CopyFabricList(listBefore);
    for (Fabric* fabric : fabrics) {
        if (!trAssert(fabric != nullptr, __FILE__, __LINE__))
            continue;
        static_cast<Element*>(fabric)->Select();
        m_fabricLibrary->push_back(fabric);
        m_fabricList->push_back(fabric);
    }
    std::vector<ElementSelectionState> after;
    CollectSelectionStates(after);
    PatternEditor* editor = FindPatternEditor();
    const auto& build = GetDocumentRecordBuilders().addFabric;
    if (editor != nullptr && build)
        editor->PushUndo(build(editor, listBefore, fabrics, before, after));
}

void Library::DeleteFabric(Fabric* fabric)
{
    if (!trAssert(fabric != nullptr, kLibrarySource, AssertionCode::LibraryDeleteNullFabric))
        return;
    if (m_fabricList->size() < 2)
        return;
    std::vector<ElementSelectionState> before;
    CollectSelectionStates(before);
    UnselectAll();
    const bool wasActive = fabric->IsActive();
    fabric->Deactivate();
    std::vector<ElementSelectionState> after;
    CollectSelectionStates(after);
    PatternEditor* editor = FindPatternEditor();
    const auto& build = GetDocumentRecordBuilders().deleteFabric;
    if (editor != nullptr && build)
        editor->PushUndo(build(editor, fabric, wasActive, before, after));
}

void Library::DeleteFabrics(const std::vector<Fabric*>& fabrics)
{
    if (fabrics.empty())
        return;
    std::vector<ElementSelectionState> before;
    CollectSelectionStates(before);
    std::vector<bool> wasActive;
    for (Fabric* fabric : fabrics) {
        if (fabric == nullptr)
            continue;
        if (fabric->IsSelected() && m_mainFrame != nullptr)
            m_mainFrame->ClearCurrentFabricIndex();
        wasActive.push_back(fabric->IsActive());
        fabric->Deactivate();
    }
    if (!trAssert(wasActive.size() == fabrics.size(), kLibrarySource, AssertionCode::LibraryDeletedFabricsFlags))
        return;
    std::vector<ElementSelectionState> after;
    CollectSelectionStates(after);
    PatternEditor* editor = FindPatternEditor();
    const auto& build = GetDocumentRecordBuilders().deleteFabricList;
    if (editor != nullptr && build)
        editor->PushUndo(build(editor, fabrics, wasActive, before, after));
}

void Library::SetFabricList(const ElementVector<Fabric*>& list)
{
    m_fabricList->assign(list.begin(), list.end());
    m_fabricList->SetOwnsElements(list.OwnsElements());
}

void Library::PurgeFabrics()
{
    std::vector<Fabric*> doomed;
    for (Fabric* fabric : *m_fabricLibrary) {
        if (fabric != nullptr && fabric->GetReferCount() == 0)
            doomed.push_back(fabric);
    }
    if (doomed.empty())
        return;
    // The other lists only refer to the fabric library's fabrics: they must
    // not keep pointers to the ones deleted now.
    EraseAll(*m_fabricList, doomed);
    EraseAll(*m_savedFabricList, doomed);
    m_fabricLibrary->DeleteUnreferenced();
}

// ---- Swatch ------------------------------------------------------------------------------

std::unique_ptr<QPixmap> Library::MakeFabricSwatch(const QString& texturePath, const vec3& colour, bool recolour)
{
    const QString folder = GetApplicationDirPath() + QStringLiteral("Model/Cloth/");
    QPixmap basePixmap;
    QPixmap coverPixmap;
    if (!QFile::exists(folder + QStringLiteral("fab_base.png")) ||
        !QFile::exists(folder + QStringLiteral("fab_cover.png")) ||
        !LoadPixmapFromImageFile(basePixmap, folder + QStringLiteral("fab_base.png")) ||
        !LoadPixmapFromImageFile(coverPixmap, folder + QStringLiteral("fab_cover.png")))
        return nullptr;
    const QImage base = basePixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    const int width = base.width();
    const int height = base.height();
    const QImage cover = coverPixmap.toImage().convertToFormat(QImage::Format_ARGB32).scaled(width, height);

    QImage texture;
    if (!texturePath.isEmpty()) {
        QPixmap texturePixmap;
        if (!QFile::exists(texturePath) || !LoadPixmapFromImageFile(texturePixmap, texturePath))
            return nullptr;
        texture = texturePixmap.toImage()
                      .scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation)
                      .convertToFormat(QImage::Format_ARGB32);
        if (recolour) {
            const auto size = static_cast<int32_t>(texture.sizeInBytes());
            const std::vector<uint8_t> source(texture.constBits(), texture.constBits() + size);
            TextureColorChangeHelper helper(source.data(), texture.bits(), size, width, height,
                                            static_cast<int32_t>(texture.bytesPerLine()), 32);
            helper.ChangeColor(255, 255, 255, 0, 0, false);
        }
    }

    // Blue, green, red, alpha in memory.
    const int tint[3] = {ColorByte(colour.z), ColorByte(colour.y), ColorByte(colour.x)};
    QImage output(width, height, QImage::Format_ARGB32);
    for (int row = 0; row < height; ++row) {
        const uint8_t* basePixel = base.constScanLine(row);
        const uint8_t* coverPixel = cover.constScanLine(row);
        const uint8_t* texturePixel = texture.isNull() ? nullptr : texture.constScanLine(row);
        uint8_t* target = output.scanLine(row);
        for (int column = 0; column < width; ++column) {
            const int offset = column * 4;
            for (int c = 0; c < 3; ++c) {
                if (coverPixel[offset + 3] != 0) {
                    target[offset + c] = coverPixel[offset + c];
                    continue;
                }
                const int t = texturePixel != nullptr ? texturePixel[offset + c] : 255;
                const int value = t * basePixel[offset + c] / 255 * tint[c] / 255;
                target[offset + c] = static_cast<uint8_t>(std::clamp(value, 0, 255));
            }
            target[offset + 3] = 255;
        }
    }
    return std::make_unique<QPixmap>(QPixmap::fromImage(output));
}

int Library::GetFabricCount() const
{
    return static_cast<int>(m_fabricLibrary->size());
}

}  // namespace Tandrel
