#pragma once
// A shared main window (see SharedWindowSuite.h) whose tests open, save and
// name garments, each with a temporary folder of its own. After each test
// the garment goes as the program empties it and the stores are put back as
// the test found them, and the suite checks the garment is back as the test
// found it: one a test left otherwise fails it, and the next test gets a new
// window. A spent window goes as it is.
#include "DocumentLook.h"
#include "Files/FileDispatcher.h"
#include "SharedWindowSuite.h"
#include "WindowLook.h"

#include "Ingredient/Library/Library.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace TandrelAppTest {

template <typename Suite>
class GarmentWindowSuite : public SharedWindowSuite<Suite> {
    using Base = SharedWindowSuite<Suite>;

public:
    // The tests start from a new garment.
    static void PrepareWindow(TandrelLoom& window)
    {
        PutBackGarment(window);
        window.window()->resize(1000, 700);
        window.window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.window()));
    }

    // Empties the garment as the new-garment command does once it may.
    static void PutBackGarment(TandrelLoom& window)
    {
        window.ClearGarment();
        window.SetViewDockTitle(TandrelLoom::kPatternView, QStringLiteral("Untitled"));
        // The name a garment has before anyone gives it one.
        Tandrel::Library::Instance().SetGarmentName(QStringLiteral("Default"));
    }

protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Base::SetUp();
        if (::testing::Test::HasFatalFailure())
            return;
        m_stores = WindowLook::ReadStores(Base::SettingsPath());
        m_document = DocumentLook::Of(*Base::Main());
        m_looked = true;
    }
    void TearDown() override
    {
        if (m_looked && Base::HasWindow() && !Base::IsWindowSpent()) {
            TandrelLoom& window = *Base::Main();
            PutBackGarment(window);
            // The folders the test's files were in, which went with it.
            WindowLook::WriteStores(Base::SettingsPath(), m_stores);
            const QStringList changed = m_document.Differences(DocumentLook::Of(window));
            if (!changed.isEmpty()) {
                ADD_FAILURE() << "the test left the suite's garment changed: "
                              << qPrintable(changed.join(QStringLiteral(", ")));
                Base::SpendWindow();
            }
        }
        Base::TearDown();
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;

private:
    std::map<QString, WindowLook::Store> m_stores;
    DocumentLook m_document;
    bool m_looked = false;
};

}  // namespace TandrelAppTest
