/*
 * Phase, key and untold flag are file-wide state that the static methods read, so drawers need no
 * reference to the split. The constructor saves the outer values and the destructor restores them;
 * nested splits must therefore end in reverse order. The state is shared between threads without
 * locking.
 */
#include "Ingredient/GL/ShadowCasterSplit.h"

namespace Tandrel {
namespace {

ShadowCasterSplit::Phase g_phase = ShadowCasterSplit::Phase::kEvery;
std::vector<std::byte>* g_key = nullptr;
bool g_untold = false;

}  // namespace

ShadowCasterSplit::ShadowCasterSplit(Phase phase, std::vector<std::byte>* key)
    : m_outerPhase(g_phase), m_outerKey(g_key), m_outerUntold(g_untold)
{
    g_phase = phase;
    g_key = key;
    g_untold = false;
}

ShadowCasterSplit::~ShadowCasterSplit()
{
    g_phase = m_outerPhase;
    g_key = m_outerKey;
    g_untold = m_outerUntold;
}

bool ShadowCasterSplit::Draws(bool stillCaster)
{
    switch (g_phase) {
    case Phase::kEvery:
        return true;
    case Phase::kKeyOfStill:
        return false;
    case Phase::kKeyOfAll:
        // Merely asking spoils the key, so a caster that appends its own record has to test
        // IsKeyOfAllPhase first and not get here.
        LeaveUntold();
        return false;
    case Phase::kStill:
        return stillCaster;
    case Phase::kMoving:
        return !stillCaster;
    }
    return true;
}

bool ShadowCasterSplit::IsSplitting()
{
    return g_phase != Phase::kEvery;
}

bool ShadowCasterSplit::IsKeyPhase()
{
    return g_phase == Phase::kKeyOfStill;
}

bool ShadowCasterSplit::IsKeyOfAllPhase()
{
    return g_phase == Phase::kKeyOfAll;
}

void ShadowCasterSplit::LeaveUntold()
{
    if (g_phase == Phase::kKeyOfAll)
        g_untold = true;
}

bool ShadowCasterSplit::IsToldWhole() const
{
    // Reads the shared flag, not a member: ask before this split ends and while no inner one
    // lives.
    return !g_untold;
}

void ShadowCasterSplit::AppendKey(std::span<const std::byte> bytes)
{
    // A key of every caster left untold is thrown away: nothing more is copied into it.
    if (g_untold || g_key == nullptr)
        return;
    if (g_phase == Phase::kKeyOfStill || g_phase == Phase::kKeyOfAll)
        g_key->insert(g_key->end(), bytes.begin(), bytes.end());
}

}  // namespace Tandrel
