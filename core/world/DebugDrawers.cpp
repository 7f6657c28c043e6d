/*
 * Keeps the registrations of debug drawers in the order they joined and calls each one's drawer
 * from DrawAll. Join and Leave move a registration between lists. While any DrawAll runs, Leave
 * nulls the registration's place instead of erasing it, and the outermost DrawAll removes the
 * nulls when it ends. A list that goes clears the back pointer of every registration it still
 * holds, so their later Leave does nothing.
 */
#include "core/world/DebugDrawers.h"

#include <algorithm>

namespace Misc::World
{

void CDebugDrawerRegistration::Join(CDebugDrawers& drawers)
{
    if (m_drawers == &drawers)
        return;
    // Leaving first keeps the registration in at most one list.
    Leave();
    drawers.m_registrations.push_back(this);
    m_drawers = &drawers;
}

void CDebugDrawerRegistration::Leave()
{
    if (m_drawers == nullptr)
        return;
    auto& registrations = m_drawers->m_registrations;
    const auto place = std::find(registrations.begin(), registrations.end(), this);
    // Erasing here would shift the places the drawing loop still walks by index.
    if (m_drawers->m_drawing > 0)
        *place = nullptr;
    else
        registrations.erase(place);
    m_drawers = nullptr;
}

CDebugDrawers::~CDebugDrawers()
{
    for (CDebugDrawerRegistration* registration : m_registrations)
    {
        if (registration != nullptr)
            registration->m_drawers = nullptr;
    }
}

void CDebugDrawers::DrawAll(ILineSink& lines)
{
    // Only the drawers there now; the places stay while any of them draws.
    struct CDrawing
    {
        CDebugDrawers& drawers;
        explicit CDrawing(CDebugDrawers& list) : drawers(list) { ++drawers.m_drawing; }
        ~CDrawing()
        {
            // Only the outermost call removes the nulls, so any enclosing loop keeps its indexes.
            if (--drawers.m_drawing == 0)
            {
                auto& registrations = drawers.m_registrations;
                registrations.erase(std::remove(registrations.begin(), registrations.end(), nullptr),
                                    registrations.end());
            }
        }
        CDrawing(const CDrawing&) = delete;
        CDrawing& operator=(const CDrawing&) = delete;
    };
    const CDrawing drawing(*this);
    // A drawer that joins during the loop is pushed past count: with 3 registered, a fourth waits
    // for the next call.
    const size_t count = m_registrations.size();
    for (size_t index = 0; index < count; ++index)
    {
        if (CDebugDrawerRegistration* registration = m_registrations[index])
            registration->m_drawer.DrawDebug(lines);
    }
}

size_t CDebugDrawers::GetCount() const
{
    // Places nulled by a Leave during drawing are not counted.
    return m_registrations.size() -
           static_cast<size_t>(std::count(m_registrations.begin(), m_registrations.end(), nullptr));
}

bool CDebugDrawers::Holds(const IDebugDrawer& drawer) const
{
    return std::any_of(m_registrations.begin(), m_registrations.end(),
                       [&drawer](const CDebugDrawerRegistration* registration)
                       { return registration != nullptr && &registration->m_drawer == &drawer; });
}

} // namespace Misc::World
