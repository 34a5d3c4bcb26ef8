#pragma once

#include <QString>

namespace Tandrel {

// The four ways the core shows a message box; each goes through the installed
// message sink (Common/MessageSink.h). Every box is modal and has no parent.

// Warning box (kind 2) with the text; then the application is asked to quit and
// the calling thread blocks for 3000 ms before this returns.
void ShowFatalErrorAndQuit(const QString& text);

// Information box (kind 0), as the core reports a failure: a file that
// could not be read or written, an operation refused. The 3D view does not
// draw while it is open; the drawing flag is restored afterwards. Always 0.
int ShowInformationMessage(const QString& text);

// The same box for a notice that reports no failure (a task completed,
// advice about a file that loaded): an unattended run that meets only such
// boxes still ends well. Always 0.
int ShowInformationNotice(const QString& text);

// Box of the given kind: 0 for kinds 0 and 2, else the pressed button's code.
int ShowMessageBox(const QString& text, int kind);

// Only kind 1 shows anything: the notice with a "Do not show again" check box
// stored under the key in the settings group "messagebox". Always 0.
int ShowNoticeOnce(const QString& text, int kind, const QString& key);

// How the information box reaches the 3D view's drawing flag. The document
// repository installs its accessors; until then the box leaves drawing alone.
struct RenderEnabledAccess {
    bool (*isEnabled)() = nullptr;
    void (*setEnabled)(bool enabled) = nullptr;
};
void SetRenderEnabledAccess(const RenderEnabledAccess& access);

}  // namespace Tandrel
