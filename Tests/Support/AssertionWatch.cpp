/*
 * Splits the run into stretches at test start, test end and suite end, and names each stretch in
 * which failed assertions grew by more than the fatal boxes looked at.
 */
#include "Support/AssertionWatch.h"

#include "Common/BugReports.h"
#include "Support/RecordingMessageSink.h"

namespace Tandrel::Test {

AssertionWatch::AssertionWatch()
    : m_assertions(FailedAssertionCount()), m_lookedAt(RecordingMessageSink::FatalCountLookedAt())
{
}

void AssertionWatch::OnTestStart(const ::testing::TestInfo& test)
{
    Check(std::string("before ") + test.test_suite_name() + "." + test.name());
}

void AssertionWatch::OnTestEnd(const ::testing::TestInfo& test)
{
    Check(std::string(test.test_suite_name()) + "." + test.name());
}

void AssertionWatch::OnTestSuiteEnd(const ::testing::TestSuite& suite)
{
    Check(std::string("the tear-down of ") + suite.name());
}

void AssertionWatch::Check(const std::string& place)
{
    const int assertions = FailedAssertionCount();
    const int lookedAt = RecordingMessageSink::FatalCountLookedAt();
    // From 2 to 3 assertions with looked-at still 1, 1 > 0 adds the place, once however many
    // failed.
    if (assertions - m_assertions > lookedAt - m_lookedAt)
        m_places.push_back(place);
    // Moved on every call, so a failure counts against one place only.
    m_assertions = assertions;
    m_lookedAt = lookedAt;
}

}  // namespace Tandrel::Test
