#pragma once

#include <FreeImage.h>

#include <memory>

namespace Tandrel {

struct FreeImageBitmapDeleter {
    void operator()(FIBITMAP* bitmap) const
    {
        if (bitmap != nullptr)
            FreeImage_Unload(bitmap);
    }
};

// A decoded picture that unloads itself.
using FreeImageBitmap = std::unique_ptr<FIBITMAP, FreeImageBitmapDeleter>;

}  // namespace Tandrel
