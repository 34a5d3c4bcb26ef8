#pragma once

#include "Ingredient/ElementType.h"
#include "Math/mat3.h"
#include "Math/mat4.h"
#include "Math/vec3.h"

#include <QString>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace Tandrel {

class Material;
class MatMesh;
class Pattern;
struct ElementSelectionState;

// Root of every model object: a process-wide id (never reused within a run),
// an element type code, a name, a selected flag and a use count.
//
// Ownership: whoever creates an element owns it; the use count deletes
// nothing by itself. Users raise it with PlusRefer when they start using a
// shared element and lower it with MinusRefer when they stop; purges delete
// listed elements whose count is back at 0. Destroying an element that is
// still counted, or lowering a count of 0, is a programming error reported
// with the fatal assertion.
//
// The virtual operations are the vocabulary of selection, transformation,
// picking and collection that the scene tree, the 3D tools, the property
// pages and the undo records use without knowing the class.
class Element {
public:
    Element();
    // A copy is a new identity: type, name and selected flag are copied, the
    // id is new and the count starts at 0.
    Element(const Element& other);
    Element& operator=(const Element& other) { return Assign(other); }
    virtual ~Element();

    // Copies type, name and selected flag and takes a new id (count 0);
    // nothing at all for self-assignment.
    Element& Assign(const Element& other);

    // Draws the next value of the process-wide id counter (1 first). Besides
    // the constructors, the seam code draws one for a number of its own.
    static uint32_t TakeNextId();

    uint32_t GetId() const { return m_id; }
    int32_t GetType() const { return m_type; }
    void SetType(int32_t type) { m_type = type; }
    const QString& GetName() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    int32_t GetReferCount() const { return m_referCount; }

    void PlusRefer() { ++m_referCount; }
    void MinusRefer();
    void ReportReferenceError(const QString& callerText) const;

    bool IsSameType(const Element* other) const { return other != nullptr && other->m_type == m_type; }

    // The name as one string field of the program's binary files.
    void WriteName(FILE* file) const;
    // Reads the name as WriteName wrote it for the file's version: nothing up
    // to version 50, a 128-byte block for 51 to 53, a string field from 54.
    // False when the file ends early; the name is then left unchanged.
    bool ReadName(FILE* file, uint32_t version);

    virtual Element* FindById(uint32_t id);
    // The element's material of a face side (0 front, 1 back, 2 side).
    virtual Material* GetMaterial(uint32_t faceSide);
    virtual bool IsSelected() const;
    virtual void Select();
    virtual void Unselect();
    virtual void Translate(const vec3& delta);
    virtual void Scale(float factor, const mat3& frame, int mode);
    // Angle in radians about the axis through the pivot.
    virtual void Rotate(const vec3& axis, float angle, const vec3& pivot);
    virtual vec3 GetPosition() const;
    virtual vec3 GetNormal() const;
    virtual float GetBoundingRadius() const;
    virtual vec3 GetAxis(int index) const;
    virtual vec3 TransformDirection(const vec3& direction) const;
    virtual mat4 GetWorldMatrix() const;
    virtual void Pick3D(const vec3& point, const vec3& direction, bool select);
    virtual void CollectSelected(std::vector<Element*>& out);
    virtual void CollectSelectionStates(std::vector<ElementSelectionState>& out);
    virtual void CollectSelectedForRemoval(std::vector<Element*>& out);
    virtual void UpdateFixedVertices();
    virtual Pattern* GetPattern();
    // The element's 3D render mesh of a face side (0 front, 1 back, 2 side).
    virtual MatMesh* GetMatMesh(uint32_t faceSide);

protected:
    // The destructor's check and unregistration.
    void Clear();

private:
    uint32_t m_id = 0;
    int32_t m_type = kElementTypeNone;
    QString m_name;
    bool m_selected = false;
    int32_t m_referCount = 0;
};

}  // namespace Tandrel
