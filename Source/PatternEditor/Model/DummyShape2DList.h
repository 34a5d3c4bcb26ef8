#pragma once

#include "Ingredient/ElementVector.h"
#include "PatternEditor/Model/DummyShape2D.h"

#include <QString>
#include <cstdint>
#include <cstdio>

namespace Tandrel {

// A pattern's dummy shapes in pattern order.
class DummyShape2DList : public ElementVector<DummyShape2D*> {
public:
    explicit DummyShape2DList(bool ownsElements = false) : ElementVector<DummyShape2D*>(ownsElements) {}
    DummyShape2DList(const DummyShape2DList&) = delete;
    DummyShape2DList& operator=(const DummyShape2DList&) = delete;
    ~DummyShape2DList() override;

    // i32 count, then per dummy shape its shape record, i32 dummy type and
    // i32 source layer.
    bool Write(FILE* file) const;
    // Appends the dummy shapes of a list record of a garment file of that
    // version (text before 50), each with the pattern as parent. A damaged
    // dummy shape is discarded and the read stops false; those read before
    // it stay.
    bool Read(FILE* file, uint32_t version, Shape2D* pattern, const QString& folder, uint32_t foldIndexBase);

    // --- drawing ---
    // Every dummy shape in the mode, flag value 1, black.
    void DrawAll(int32_t mode);
    // --- end drawing ---
};

}  // namespace Tandrel
