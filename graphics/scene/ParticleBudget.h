#pragma once

// What the scene's particle systems may keep alive together. Irrlicht's
// particle system node keeps up to 16,250 particles, each with four
// vertices and six indices (about 230 bytes), and rebuilds them every
// frame: a world of a hundred busy systems took a gigabyte and drew two
// frames a second. The systems share one budget of particles alive; a
// system whose emission the budget cuts says so in the log, once.
//
// A particle is alive from its emission until its end time: the node drops
// it at the first step after that time. Each system keeps an account of
// the end times of what it emitted, which it gives back when it goes (with
// its node, however the node goes).

#include <SParticle.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Graphics
{

class CParticleBudget
{
public:
    // The particles of all systems, four full systems' worth.
    static constexpr uint32_t kMaxParticles = 65536;
    // What Irrlicht's node keeps of one system: no system asks for more,
    // so the node never drops particles that are counted.
    static constexpr uint32_t kMaxPerSystem = 16250;

    class CAccount;

    explicit CParticleBudget(uint32_t maxParticles = kMaxParticles);

    // A new account for the system named (in the log line).
    std::shared_ptr<CAccount> Open(const std::string& systemName) const;
    // The particles alive at the last emission of any system.
    uint32_t GetAlive() const;
    uint32_t GetMax() const;

private:
    struct SState;
    std::shared_ptr<SState> m_state;
};

// One system's particles.
class CParticleBudget::CAccount
{
public:
    CAccount(std::shared_ptr<SState> state, std::string systemName);
    // What is still alive goes back to the budget.
    ~CAccount();
    CAccount(const CAccount&) = delete;
    CAccount& operator=(const CAccount&) = delete;

    // Room for up to wanted particles emitted at now (what died before now
    // has gone back first); the rest is cut, which the log says once.
    // Each particle granted is then recorded with its end time.
    uint32_t Grant(uint32_t now, uint32_t wanted);
    void Record(uint32_t endTime);
    // A place for the particles of one emission: the node copies them
    // before any other system emits.
    std::vector<irr::scene::SParticle>& Scratch();

    uint32_t GetAlive() const { return m_alive; }

private:
    std::shared_ptr<SState> m_state;
    std::string m_systemName;
    // End times of the particles emitted, with how many end then.
    std::map<uint32_t, uint32_t> m_ends;
    uint32_t m_alive = 0;
    bool m_cutSaid = false;
};

} // namespace Graphics
