#pragma once

// How the parts of an entity join an engine. A part (graphical, physical,
// sonic) holds one CEngineLink per engine it can join, as a member; the
// engine holds one CEngineParts. Whatever goes first, nobody is left
// holding a pointer to the other:
// - a part that goes (its link's destructor) or leaves (Detach, or Attach
//   to another engine) runs the engine's leaving step first, in which the
//   engine drops every pointer it keeps to that part;
// - an engine that goes down calls DetachAll first: every part leaves as
//   above, then runs its own release step, in which it drops what it holds
//   of the engine (nodes, bodies, sources).
// The steps run on the thread that owns the engine; they must not throw
// and must not attach the part again.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Misc::World
{

// Changes whenever any part joins or leaves an engine and whenever a link
// goes (its part is destroyed, attached or not). Code that found an entity
// by its id may keep the pointer while this stays the same: the entity has
// not gone, and no entity has come that a lookup could find instead.
uint64_t GetEngineLinkStamp();
void ChangeEngineLinkStamp();

template <class Engine> class CEngineParts;

// One part's attachment to one engine. A link is never copied: a copied
// part makes its own link and starts unattached. It is small (a world holds
// one per entity and engine) and knows its place in the engine's list, so
// that leaving touches no other part.
template <class Engine> class CEngineLink
{
public:
    // The part's release step, given the part.
    using Release = void (*)(void* part);

    // `part` is handed to the steps as it is; see CPartRelease for the
    // usual release step. The link is a member of the part: it keeps how
    // far the part lies before it, not the part's address.
    CEngineLink(void* part, Release release)
        : m_release(release),
          m_partOffset(static_cast<int32_t>(reinterpret_cast<char*>(this) - static_cast<char*>(part)))
    {
    }
    CEngineLink(const CEngineLink&) = delete;
    CEngineLink& operator=(const CEngineLink&) = delete;
    ~CEngineLink()
    {
        // Leaving changes the stamp once already: a world's entities going
        // one after another pay for one atomic step per link, not two.
        if (m_parts != nullptr)
            Detach();
        else
            ChangeEngineLinkStamp();
    }

    // Null while unattached.
    Engine* GetEngine() const { return m_parts != nullptr ? &m_parts->m_engine : nullptr; }
    bool IsAttached() const { return m_parts != nullptr; }
    void* GetPart() const { return const_cast<char*>(reinterpret_cast<const char*>(this)) - m_partOffset; }

    // Joins the engine's parts, leaving another engine first. Nothing when
    // the part is there already. Throws std::bad_alloc, with the part where
    // it was, when the engine's list cannot grow.
    void Attach(CEngineParts<Engine>& parts)
    {
        if (m_parts == &parts)
            return;
        if (parts.m_links.size() == parts.m_links.capacity())
            parts.m_links.reserve(parts.m_links.size() < 16 ? 16 : 2 * parts.m_links.size());
        Detach();
        m_slot = static_cast<uint32_t>(parts.m_links.size());
        parts.m_links.push_back(this);
        ++parts.m_count;
        m_parts = &parts;
        ChangeEngineLinkStamp();
    }
    // The engine's leaving step, then the part is out. Nothing while
    // unattached.
    void Detach()
    {
        if (m_parts == nullptr)
            return;
        m_parts->m_leaving(m_parts->m_engine, *this);
        Unlink();
    }

private:
    friend class CEngineParts<Engine>;

    void Unlink()
    {
        if (m_parts == nullptr)
            return;
        m_parts->Forget(m_slot);
        m_parts = nullptr;
        ChangeEngineLinkStamp();
    }

    CEngineParts<Engine>* m_parts = nullptr;
    Release m_release;
    // The link's place in the engine's list while attached.
    uint32_t m_slot = 0;
    int32_t m_partOffset;
};

// The parts linked to one engine; a member of the engine.
template <class Engine> class CEngineParts
{
public:
    using Link = CEngineLink<Engine>;
    // The engine's leaving step: drop every pointer kept to the link's part.
    using Leaving = void (*)(Engine& engine, Link& link);

    CEngineParts(Engine& engine, Leaving leaving) : m_engine(engine), m_leaving(leaving) {}
    CEngineParts(const CEngineParts&) = delete;
    CEngineParts& operator=(const CEngineParts&) = delete;
    // The engine calls DetachAll itself before its other members go; this
    // is the last resort.
    ~CEngineParts() { DetachAll(); }

    // Every part leaves, the last joined first, then runs its release step.
    void DetachAll()
    {
        // The list never ends in an empty place (Forget).
        while (!m_links.empty())
        {
            Link* link = m_links.back();
            m_leaving(m_engine, *link);
            link->Unlink();
            link->m_release(link->GetPart());
        }
    }
    size_t GetCount() const { return m_count; }

private:
    friend Link;

    // Empties the link's place. Places at the end go at once; when few of
    // the list's places are taken any more, the links close up in their
    // order (each told its new place), so that a walk of the list stays
    // within a small factor of the parts attached.
    void Forget(uint32_t slot)
    {
        m_links[slot] = nullptr;
        --m_count;
        while (!m_links.empty() && m_links.back() == nullptr)
            m_links.pop_back();
        if (m_links.size() < kFewestToCloseUp || m_count * kCloseUpShare >= m_links.size())
            return;
        size_t kept = 0;
        for (Link* link : m_links)
        {
            if (link == nullptr)
                continue;
            link->m_slot = static_cast<uint32_t>(kept);
            m_links[kept++] = link;
        }
        // The room stays, for the parts of the next world: giving a large
        // block back to the heap in the middle of a world's deletions would
        // have the heap tidy up every small block freed before it.
        m_links.resize(kept);
    }

    static constexpr size_t kFewestToCloseUp = 64;
    static constexpr size_t kCloseUpShare = 4;

    Engine& m_engine;
    Leaving m_leaving;
    // The links in the order they joined, null where one left since.
    std::vector<Link*> m_links;
    size_t m_count = 0;
};

// The release step that calls the part's member function Release:
// CEngineLink<Engine>(this, &CPartRelease<&CPart::ReleaseEngine>::Call).
template <auto Release> struct CPartRelease;
template <class Part, void (Part::*Release)()> struct CPartRelease<Release>
{
    static void Call(void* part) { (static_cast<Part*>(part)->*Release)(); }
};

} // namespace Misc::World
