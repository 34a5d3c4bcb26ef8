/*
 * Holds one process-wide counter behind four free functions; starting from 0, the first GID taken
 * is 1.
 */
#include "Common/PacxGid.h"

namespace Tandrel {
namespace {

uint32_t g_lastPacxGid = 0;

}  // namespace

uint32_t GetLastPacxGid() { return g_lastPacxGid; }

void SetLastPacxGid(uint32_t gid) { g_lastPacxGid = gid; }

uint32_t TakeNextPacxGid() { return ++g_lastPacxGid; }

void RaiseLastPacxGid(uint32_t gid)
{
    if (g_lastPacxGid < gid)
        g_lastPacxGid = gid;
}

}  // namespace Tandrel
