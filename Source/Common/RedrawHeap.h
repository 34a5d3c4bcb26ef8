#pragma once

namespace Tandrel {

// Asks the C library to keep freed heap memory at hand between redraws
// instead of handing it back to the system at once. A software GL driver
// allocates its per-frame drawing data on our heap and frees it when the
// next frame starts; returned to the system each time, those megabytes
// come back as fresh pages to be faulted in on every frame. Called once,
// when graphics are set up; does nothing where the C library has no such
// setting.
void KeepHeapForRedraws();

}  // namespace Tandrel
