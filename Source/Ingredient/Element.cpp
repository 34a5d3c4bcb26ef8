/*
 * Gives elements their identity, reference count, name and selection, with neutral defaults for
 * geometry and lookups. Construction and assignment from another element draw a fresh id and
 * register the object under it; Clear, which the destructor runs, takes it out of the registry.
 * The count must be zero by then, and MinusRefer must not be called at zero: both cases are
 * reported and asserted. Names are written in one form, while reading depends on the file version.
 */
#include "Ingredient/Element.h"

#include "Common/MessageBox.h"
#include "Common/StringUtility.h"
#include "Common/TRAssert.h"
#include "Ingredient/ElementRegistry.h"
#include "Ingredient/ElementSelectionState.h"

#include <QCoreApplication>
#include <cstring>

namespace Tandrel {
namespace {

// The next id to hand out; ids are never reused within a run.
uint32_t g_nextId = 1;

// The places the reference-count assertions report, whatever the build's paths.
constexpr const char* kElementHeaderSource = "Source/Ingredient/Element.h";
constexpr const char* kElementSource = "Source/Ingredient/Element.cpp";

}  // namespace

uint32_t Element::TakeNextId()
{
    return g_nextId++;
}

Element::Element()
    : m_id(TakeNextId())
{
    ElementRegistry::Register(m_id, this);
}

// A copy is an element of its own: it takes type, name and selection, but neither the id nor the
// reference count.
Element::Element(const Element& other)
    : m_id(TakeNextId()), m_type(other.m_type), m_name(other.m_name), m_selected(other.m_selected)
{
    ElementRegistry::Register(m_id, this);
}

Element& Element::Assign(const Element& other)
{
    // Self-assignment must stop here, or the element would lose its id and its count.
    if (&other == this)
        return *this;
    m_type = other.m_type;
    m_name = other.m_name;
    m_selected = other.m_selected;
    // The count belongs to the object, not its contents, so the other element's count is not taken
    // over.
    m_referCount = 0;
    // The old id must not keep pointing here: after this element dies only its
    // new id is cleared, and the registry must never yield a dead element.
    ElementRegistry::Unregister(m_id);
    m_id = TakeNextId();
    ElementRegistry::Register(m_id, this);
    return *this;
}

Element::~Element()
{
    Clear();
}

void Element::Clear()
{
    if (m_referCount != 0) {
        // The report comes before the assertion, so type, name and count are shown first.
        ReportReferenceError(QStringLiteral("Clear() called."));
        trAssert(false, kElementSource, AssertionCode::ElementClearedInUse);
    }
    ElementRegistry::Unregister(m_id);
}

void Element::MinusRefer()
{
    if (m_referCount == 0) {
        ReportReferenceError(QStringLiteral("MinusRefer() called."));
        trAssert(false, kElementHeaderSource, AssertionCode::ElementMinusReferAtZero);
    }
    --m_referCount;
}

void Element::ReportReferenceError(const QString& callerText) const
{
    const QString text = QCoreApplication::translate("Element", "Please capture this screen !!!! ") + callerText +
                         QStringLiteral(" ") + QCoreApplication::translate("Element", "Element Type: ") +
                         QString::number(m_type) + QStringLiteral(", ") +
                         QCoreApplication::translate("Element", "Element Name: ") + m_name + QStringLiteral(", ") +
                         QCoreApplication::translate("Element", "Current ReferCount: ") + QString::number(m_referCount);
    ShowInformationMessage(text);
}

// ReadName takes this form back for versions above 53.
void Element::WriteName(FILE* file) const
{
    WriteString(file, m_name);
}

bool Element::ReadName(FILE* file, uint32_t version)
{
    // Up to version 50 nothing is read: the file position and the current name stay as they are,
    // and that counts as success.
    if (version <= 50)
        return true;
    if (version <= 53) {
        // A fixed block; the name ends at the first zero byte, or fills it.
        constexpr size_t kBlockSize = 128;
        char block[kBlockSize];
        // The whole block is consumed however short the name is, so the next read starts behind
        // it. A short read fails and leaves the name unchanged.
        if (std::fread(block, 1, kBlockSize, file) != kBlockSize)
            return false;
        const void* zero = std::memchr(block, 0, kBlockSize);
        // With "Coat" and a zero byte after it, the zero lies at offset 4, which is the length;
        // without a zero all 128 bytes are the name.
        const size_t length = zero != nullptr ? static_cast<size_t>(static_cast<const char*>(zero) - block) : kBlockSize;
        m_name = FromLocal8Bit(block, static_cast<qsizetype>(length));
        return true;
    }
    // Read into a local first, so a failed read keeps the old name.
    QString name;
    if (!ReadString(file, name))
        return false;
    m_name = name;
    return true;
}

// The base answers for itself alone and gives null for any other id.
Element* Element::FindById(uint32_t id)
{
    return id == m_id ? this : nullptr;
}

Material* Element::GetMaterial(uint32_t)
{
    return nullptr;
}

bool Element::IsSelected() const
{
    return m_selected;
}

void Element::Select()
{
    m_selected = true;
}

void Element::Unselect()
{
    m_selected = false;
}

void Element::Translate(const vec3&) {}

void Element::Scale(float, const mat3&, int) {}

void Element::Rotate(const vec3&, float, const vec3&) {}

vec3 Element::GetPosition() const
{
    return {0.0f, 0.0f, 0.0f};
}

vec3 Element::GetNormal() const
{
    return {0.0f, 0.0f, 1.0f};
}

float Element::GetBoundingRadius() const
{
    return 500.0f;
}

vec3 Element::GetAxis(int) const
{
    return {1.0f, 0.0f, 0.0f};
}

vec3 Element::TransformDirection(const vec3& direction) const
{
    return direction;
}

mat4 Element::GetWorldMatrix() const
{
    return mat4::Identity();
}

// The base ignores both vectors, and a false select leaves an existing selection as it is.
void Element::Pick3D(const vec3&, const vec3&, bool select)
{
    if (select)
        Select();
}

void Element::CollectSelected(std::vector<Element*>& out)
{
    if (IsSelected())
        out.push_back(this);
}

void Element::CollectSelectionStates(std::vector<ElementSelectionState>& out)
{
    // Builds the state record in place from this element.
    if (IsSelected())
        out.emplace_back(this);
}

void Element::CollectSelectedForRemoval(std::vector<Element*>& out)
{
    if (IsSelected())
        out.push_back(this);
}

void Element::UpdateFixedVertices() {}

Pattern* Element::GetPattern()
{
    return nullptr;
}

MatMesh* Element::GetMatMesh(uint32_t)
{
    return nullptr;
}

}  // namespace Tandrel
