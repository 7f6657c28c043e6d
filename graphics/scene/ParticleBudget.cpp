#include "graphics/scene/ParticleBudget.h"

#include "core/foundation/Logger.h"

#include <algorithm>

namespace Graphics
{

namespace
{

// Drops the end times before now; how many particles ended then.
uint32_t EraseEndedBefore(std::map<uint32_t, uint32_t>& ends, uint32_t now)
{
    const auto end = ends.lower_bound(now);
    uint32_t ended = 0;
    for (auto entry = ends.begin(); entry != end; ++entry)
        ended += entry->second;
    ends.erase(ends.begin(), end);
    return ended;
}

} // namespace

// Shared with the accounts, which may outlive the budget (the scene's
// nodes go after the engine's members).
struct CParticleBudget::SState
{
    uint32_t max = kMaxParticles;
    // End times of every system's particles, with how many end then, and
    // their sum; the end times before retiredBefore are gone.
    std::map<uint32_t, uint32_t> ends;
    uint32_t alive = 0;
    uint32_t retiredBefore = 0;
    std::vector<irr::scene::SParticle> scratch;

    void Retire(uint32_t now)
    {
        alive -= EraseEndedBefore(ends, now);
        retiredBefore = std::max(retiredBefore, now);
    }
};

CParticleBudget::CParticleBudget(uint32_t maxParticles) : m_state(std::make_shared<SState>())
{
    m_state->max = maxParticles;
}

std::shared_ptr<CParticleBudget::CAccount> CParticleBudget::Open(const std::string& systemName) const
{
    return std::make_shared<CAccount>(m_state, systemName);
}

uint32_t CParticleBudget::GetAlive() const
{
    return m_state->alive;
}

uint32_t CParticleBudget::GetMax() const
{
    return m_state->max;
}

CParticleBudget::CAccount::CAccount(std::shared_ptr<SState> state, std::string systemName)
    : m_state(std::move(state)), m_systemName(std::move(systemName))
{
}

CParticleBudget::CAccount::~CAccount()
{
    // What the budget has not retired yet is still counted there.
    SState& state = *m_state;
    for (auto entry = m_ends.lower_bound(state.retiredBefore); entry != m_ends.end(); ++entry)
    {
        const auto shared = state.ends.find(entry->first);
        if (shared == state.ends.end())
            continue;
        const uint32_t count = std::min(shared->second, entry->second);
        state.alive -= count;
        shared->second -= count;
        if (shared->second == 0)
            state.ends.erase(shared);
    }
}

uint32_t CParticleBudget::CAccount::Grant(uint32_t now, uint32_t wanted)
{
    SState& state = *m_state;
    // The node adds what is emitted before it drops what died (and keeps
    // what fits beside all it held at its last step); then the dead go.
    const uint32_t inNode = m_alive;
    state.Retire(now);
    m_alive -= EraseEndedBefore(m_ends, now);
    const uint32_t room = std::min(kMaxPerSystem - std::min(kMaxPerSystem, inNode),
                                   state.max - std::min(state.max, state.alive));
    if (wanted <= room)
        return wanted;
    if (!m_cutSaid)
    {
        m_cutSaid = true;
        Misc::CLogger::WriteSystem(L"[CParticleBudget::Grant] Particle system %S cut: the particle systems "
                                   L"keep at most %u particles "
                                   L"alive together, and %u in one system",
                                   m_systemName, state.max, kMaxPerSystem);
    }
    return room;
}

void CParticleBudget::CAccount::Record(uint32_t endTime)
{
    ++m_ends[endTime];
    ++m_alive;
    ++m_state->ends[endTime];
    ++m_state->alive;
}

std::vector<irr::scene::SParticle>& CParticleBudget::CAccount::Scratch()
{
    return m_state->scratch;
}

} // namespace Graphics
