#pragma once

#include "Common/TRAssert.h"
#include "Support/RecordingMessageSink.h"

#include <QString>
#include <vector>

namespace Tandrel::Test {

// Records the message boxes and failed assertions of a test instead of
// showing them or writing bug-report files.
class AssertionRecorder : public RecordingMessageSink {
public:
    AssertionRecorder()
    {
        SetBugReportWriter([this](bool, const char* sourcePath, int line) {
            m_assertedFiles.push_back(QString::fromLocal8Bit(sourcePath));
            m_assertedLines.push_back(line);
            return QStringLiteral("report.txt");
        });
    }
    ~AssertionRecorder() override { SetBugReportWriter(nullptr); }

    int AssertionCount() const
    {
        LookAtFatalBoxes();
        return static_cast<int>(m_assertedFiles.size());
    }
    const std::vector<QString>& AssertedFiles() const
    {
        LookAtFatalBoxes();
        return m_assertedFiles;
    }

    // The line each failed assertion reported, in the order of AssertedFiles.
    const std::vector<int>& AssertedLines() const
    {
        LookAtFatalBoxes();
        return m_assertedLines;
    }

private:
    std::vector<QString> m_assertedFiles;
    std::vector<int> m_assertedLines;
};

}  // namespace Tandrel::Test
