#pragma once

namespace Tandrel {

// Installs how the document, fabric-list and material operations build their
// undo records. Start-up calls it once; tests that install builders of
// their own call it again to put the program's back. Operations whose
// record is not installed are made without one.
void InstallUndoRecordBuilders();

}  // namespace Tandrel
