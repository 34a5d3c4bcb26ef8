#pragma once

#include "Ingredient/Library/Library.h"
#include "Support/GLTestFixture.h"
#include "Support/RecordingMessageSink.h"

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace Tandrel::Test {

// A GL context, a private folder for the test's pictures, recorded message
// boxes, and a document whose unused materials, textures and images are
// purged after every test (while the context still exists).
class MaterialsGLFixture : public GLTestFixture {
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        ASSERT_TRUE(m_folder.isValid());
    }

    void TearDown() override { Library::Instance().DeleteUnreferencedMaterials(); }

    QString PathOf(const QString& name) const { return m_folder.path() + QStringLiteral("/") + name; }
    QString Folder() const { return m_folder.path(); }

    RecordingMessageSink m_messages;

private:
    QTemporaryDir m_folder;
};

}  // namespace Tandrel::Test
