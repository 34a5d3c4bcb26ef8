#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tandrel::Test {

// Names the places of a test run where an assertion failed that no test
// looked at: a case, a suite's set-up or tear-down, the end of the run. The
// stand-in message box only prints such an assertion's "Unexpected Error",
// a test's recorder only keeps it, and the case goes on to pass; the test
// main fails the run for it. A fatal box a test read from its
// RecordingMessageSink is that test's to check.
class AssertionWatch : public ::testing::EmptyTestEventListener {
public:
    AssertionWatch();

    void OnTestStart(const ::testing::TestInfo& test) override;
    void OnTestEnd(const ::testing::TestInfo& test) override;
    void OnTestSuiteEnd(const ::testing::TestSuite& suite) override;

    // Looks once more, for what came after the last suite (the document's
    // release at the end of the run).
    void Check(const std::string& place);
    const std::vector<std::string>& Places() const { return m_places; }

private:
    int m_assertions = 0;
    int m_lookedAt = 0;
    std::vector<std::string> m_places;
};

}  // namespace Tandrel::Test
