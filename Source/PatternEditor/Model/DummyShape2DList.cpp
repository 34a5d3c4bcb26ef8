#include "PatternEditor/Model/DummyShape2DList.h"

#include "Common/RecordIO.h"
#include "PatternEditor/Model/DummyShape2D.h"

#include <memory>

namespace Tandrel {
namespace {

bool RefuseList(const char* what)
{
    std::fprintf(stderr, "Dummy shape list: %s; the record is damaged.\n", what);
    return false;
}

// The smallest binary shape record (flags, fold values, an empty index
// list, the matrix, two empty lists) and the dummy type.
constexpr uint64_t kMinimumDummyShapeBytes = 58 + 4;
// "DummyShape[0]" and the shortest text record after it.
constexpr uint64_t kMinimumDummyShapeTextBytes = 16;

}  // namespace

// Defined here, where the shapes an owning list deletes are complete.
DummyShape2DList::~DummyShape2DList() = default;

bool DummyShape2DList::Write(FILE* file) const
{
    bool ok = WriteI32(file, static_cast<int32_t>(size()));
    for (DummyShape2D* shape : *this) {
        ok = ok && shape->Shape2D::Write(file) && WriteI32(file, shape->GetDummyType()) &&
             WriteI32(file, shape->GetSourceLayer());
    }
    return ok;
}

bool DummyShape2DList::Read(FILE* file, uint32_t version, Shape2D* pattern, const QString& folder,
                            uint32_t foldIndexBase)
{
    int32_t count = 0;
    if (version >= 50) {
        if (!ReadI32(file, count) || count < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(count), kMinimumDummyShapeBytes))
            return RefuseList("the count exceeds the file");
    } else {
        ScopedCNumericLocale cLocale;
        int stored = 0;
        if (std::fscanf(file, "DummyShapeCount: %d\n", &stored) != 1 || stored < 0 ||
            !IsPlausibleCount(file, static_cast<uint64_t>(stored), kMinimumDummyShapeTextBytes))
            return RefuseList("the count line is damaged");
        count = stored;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (version < 50) {
            ScopedCNumericLocale cLocale;
            int number = 0;
            if (std::fscanf(file, "DummyShape[%d]\n", &number) != 1)
                return RefuseList("a heading line is damaged");
        }
        auto shape = std::make_unique<DummyShape2D>();
        if (!shape->Read(file, version, pattern, folder, foldIndexBase))
            return false;
        push_back(shape.release());
    }
    return true;
}

}  // namespace Tandrel
