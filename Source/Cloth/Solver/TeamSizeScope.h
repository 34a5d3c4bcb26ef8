#pragma once

#include <omp.h>

namespace Tandrel {

// Sets the team size of the calling thread's parallel passes for the length
// of a scope, and gives the one before back at its end.
class TeamSizeScope {
public:
    explicit TeamSizeScope(int team) : m_previous(omp_get_max_threads()) { omp_set_num_threads(team); }
    ~TeamSizeScope() { omp_set_num_threads(m_previous); }
    TeamSizeScope(const TeamSizeScope&) = delete;
    TeamSizeScope& operator=(const TeamSizeScope&) = delete;

private:
    int m_previous;
};

}  // namespace Tandrel
