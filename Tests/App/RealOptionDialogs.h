#pragma once
// The window's file commands with the files chosen by a script and the
// option dialogs the program's own, so that a test answers those as a user
// does. Saved files get a plain thumbnail. Set up before the window is
// built; it lets go of both when it goes.

#include "CaptureThumbnail.h"
#include "FileDispatcherTestFixture.h"
#include "Files/QtFileOptionDialogs.h"
#include "TandrelLoomFiles.h"

#include <QPixmap>

namespace TandrelAppTest {

class RealOptionDialogs {
public:
    RealOptionDialogs()
    {
        TandrelLoomFiles::SetDialogFactory([this](QWidget* parent) {
            auto files = std::make_unique<Tandrel::Test::ScriptedFileDialogs>();
            m_files = files.get();
            return TandrelLoomFiles::Dialogs{std::move(files), std::make_unique<QtFileOptionDialogs>(parent)};
        });
        Tandrel::SetViewCaptureFunction([](const QSize& size, const Tandrel::ThumbnailView&) {
            QPixmap picture(size);
            picture.fill(Qt::darkCyan);
            return picture;
        });
    }
    ~RealOptionDialogs()
    {
        Tandrel::SetViewCaptureFunction(nullptr);
        TandrelLoomFiles::SetDialogFactory({});
    }
    RealOptionDialogs(const RealOptionDialogs&) = delete;
    RealOptionDialogs& operator=(const RealOptionDialogs&) = delete;

    // The window's file dialogs, once the window is built.
    Tandrel::Test::ScriptedFileDialogs* Files() const { return m_files; }

private:
    Tandrel::Test::ScriptedFileDialogs* m_files = nullptr;
};

}  // namespace TandrelAppTest
