/*
 * Builds tables under the manager's GUI parent and converts their column widths between pixels and
 * fractions of the screen width. It also checks ordering modes and publishes the table changed
 * event when the selection moves. Every call reaches the GUI only through the IGuiElementHost it
 * was given, and the creating calls hold the manager's event queue for their whole length.
 * AddNamed registers the name to get an id, converts the rectangle by the screen rule and hands
 * both to Add. RemoveAllRows goes through SetSelectedRow, so clearing a table also publishes the
 * event.
 */
#include "gui/elements/GuiTableOperations.h"

#include "core/foundation/KVOError.h"
#include "gui/elements/GUITableEx.h"
#include "gui/elements/GuiElementEvents.h"
#include "gui/base/GuiEventQueue.h"
#include "gui/elements/IGuiElementHost.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

namespace Graphics::GUI
{

using namespace irr;

namespace
{
// A column width above 2.0 is pixels; 2.0 and below a fraction of the
// screen width. Truncated; negative or not a number is 0.
uint32_t ColumnWidthToPixels(float width, uint32_t screenWidth)
{
    // Example on a 1920-pixel screen: 0.25 becomes 480 pixels and 300.0 stays 300. Exactly 2.0
    // still counts as a fraction and gives 3840.
    const double pixels =
        width > 2.0f ? static_cast<double>(width) : static_cast<double>(width) * screenWidth;
    const int32_t whole = Misc::ToPixels(pixels);
    // A zero or negative result from Misc::ToPixels becomes 0 before the unsigned cast, so a
    // negative width never wraps to a huge pixel count.
    return whole > 0 ? static_cast<uint32_t>(whole) : 0;
}

} // namespace

CGUITableEx* CGuiTableOperations::AddNamed(const std::wstring& name, const CRect& rect, bool drawBackground)
{
    // The hold spans the whole call, the nested Add included.
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    // This is checked before the name is registered, so a missing GUI leaves no name behind.
    if (m_manager.GetGuiEnvironment() == nullptr)
        return nullptr;
    const int32_t id = m_manager.RegisterElementName(name, 0);
    // ScreenRectToPixels applies the manager's screen rule, so Add always receives pixels.
    return Add(id, m_manager.ScreenRectToPixels(rect), drawBackground);
}

CGUITableEx* CGuiTableOperations::Add(int32_t id, const CRect& pixelRect, bool drawBackground)
{
    const CGuiEventQueue::CHold events(m_manager.GetEventQueue());
    gui::IGUIEnvironment* environment = m_manager.GetGuiEnvironment();
    if (environment == nullptr)
        return nullptr;
    auto* table =
        new CGUITableEx(environment, m_manager.GetGuiParent(), ToPixelRect(pixelRect), drawBackground);
    // The parent holds the table from here on.
    table->drop();
    // The id comes from the caller, or from the name registration in AddNamed.
    table->setID(id);
    table->setTabStop(true);
    return table;
}

float CGuiTableOperations::GetColumnWidth(const CGUITableEx& table, int32_t column) const
{
    // The table gives pixels and PixelsToFraction divides them by the screen width. A width set as
    // 300 pixels on a 1920-pixel screen therefore reads back as 0.15625, not 300.
    return PixelsToFraction(table.GetColumnWidth(column), m_manager.GetScreenWidth());
}

void CGuiTableOperations::SetColumnWidth(CGUITableEx& table, int32_t column, float width)
{
    table.SetColumnWidth(column, ColumnWidthToPixels(width, m_manager.GetScreenWidth()));
}

void CGuiTableOperations::SetColumnOrdering(CGUITableEx& table, int32_t column, int32_t mode)
{
    // The library names each mode when it writes a table out: a number past
    // its names would be read beyond them.
    if (!table.SetColumnOrdering(column, mode))
        throw Misc::Error::CKVOError::Format(
            L"[CGuiManager::SetTableColumnOrdering] Invalid column ordering:%i", mode);
}

void CGuiTableOperations::SetSelectedRow(CGUITableEx& table, int32_t row)
{
    table.SetSelected(row);
    // The event goes out after the selection has changed, so handlers see the new row.
    PublishElementEvent(m_manager, table, kGuiTableChanged);
}

void CGuiTableOperations::RemoveAllRows(CGUITableEx& table)
{
    table.ClearRows();
    // Rows are cleared first, so the selection of none is set against an empty table.
    SetSelectedRow(table, -1);
}

void CGuiTableOperations::Order(CGUITableEx& table, int32_t column, int32_t mode)
{
    // The check against gui::EGOM_COUNT keeps the mode within Irrlicht's ordering modes before it
    // reaches the table.
    if (mode < 0 || mode >= gui::EGOM_COUNT)
        throw Misc::Error::CKVOError::Format(L"[CGuiManager::OrderTable] Invalid ordering mode:%i", mode);
    table.OrderRows(column, mode);
}

} // namespace Graphics::GUI
