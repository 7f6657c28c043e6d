// Tab controls, tabs and scroll bars in GUI layouts: the "TabControl"
// block with the "TabPage{" entries it may hold, the "Tab" block (also
// "TabColor" and "TabPage") and the "Scrollbar" block.

#include "core/foundation/Color.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/FileVersions.h"
#include "core/io/StoredBlock.h"
#include "irrlicht/IrrlichtConversions.h"
#include "gui/elements/GuiScrollBarOperations.h"
#include "gui/layout/GuiLayoutReader.h"
#include "gui/layout/GuiLayoutWriter.h"
#include "gui/layout/IGuiLayoutHost.h"
#include "gui/layout/LayoutArchive.h"
#include "gui/base/GuiIdSet.h"
#include "gui/base/GuiColorConversion.h"
#include "gui/base/IrrlichtGuiAdapter.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <climits>

namespace FileVersion = Misc::Serialization::FileVersion;

namespace Graphics::GUI
{

using Layout::Require;

using namespace irr;
using Misc::Serialization::IArchive;

namespace
{

// "-Font" in tab control blocks of these versions only.
constexpr uint32_t kTabControlFontVersion = FileVersion::kElementFonts;
// Together with kTabControlFontVersion, it bounds the versions whose tab control blocks must carry
// -Font: from kElementFonts up to, but not including, kGuiElementLinks.
constexpr uint32_t kTabControlNoFontVersion = FileVersion::kGuiElementLinks;
// Tab pages store their background and colour from this version on.
constexpr uint32_t kTabPageColorVersion = FileVersion::kTabPageColor;
// Scroll bars store their steps and button names from this version on.
constexpr uint32_t kScrollBarStepsVersion = FileVersion::kGuiElementLinks;

} // namespace

// Reads the id, the position, the two flags and the font. It creates the control from the
// rectangle converted to pixels, then reads its tooltip and each TabPage{ entry as a page of this
// control. A failed creation throws rather than answering null.
gui::IGUIElement* CGuiLayoutReader::ReadTabControl(IArchive& archive)
{
    const int32_t id = ReadElementIdName(archive);
    CRect rect;
    bool fillBackground = false;
    bool border = false;
    rect = ReadElementPosition(archive);
    Require(archive.ReadKeyBool("-ShowBackground", fillBackground), "-ShowBackground");
    Require(archive.ReadKeyBool("-ShowBorder", border), "-ShowBorder");
    // The font is read and has no effect; files of some versions must have
    // it.
    const bool fontRequired = archive.IsVersionAtLeast(kTabControlFontVersion) &&
                              !archive.IsVersionAtLeast(kTabControlNoFontVersion);
    // In the bounded versions ExpectToken insists on the key. In other versions the key is read
    // only when present. The short circuit below keeps TestToken from being asked once ExpectToken
    // has taken the key.
    if (fontRequired)
        archive.ExpectToken("-Font");
    if (fontRequired || archive.TestToken("-Font"))
    {
        std::wstring font;
        Require(archive.ReadWString(font), "-Font");
    }
    gui::IGUITabControl* tabControl =
        m_host.AddTabControl(id, m_host.ScreenRectToPixels(rect), fillBackground, border);
    if (tabControl == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadTabControl] Gui environment not available.");
    ReadToolTip(archive, tabControl);
    // Each TabPage{ entry goes to ReadTabPage with this control as the owner of the page.
    Misc::Serialization::ReadEachBlock(archive, "TabPage{", [&] { ReadTabPage(archive, tabControl); });
    return tabControl;
}

// Reads the id and label, and from kTabPageColorVersion on a background flag and a colour. After
// the page is added, it reads the page's tooltip, its tab stop info and last its nested GUI, so
// elements inside the page become the page's children.
void CGuiLayoutReader::ReadTabPage(IArchive& archive, gui::IGUIElement* tabControl)
{
    const int32_t id = ReadElementIdName(archive);
    std::wstring label;
    // Older files store neither: the page is drawn in the skin's face
    // colour.
    bool drawBackground = true;
    // Files older than the colour version keep this all-zero colour together with drawBackground
    // true.
    CNamedColor color(0, 0, 0, 0, "-Color");
    Require(archive.ReadKeyWString("-Label", label), "-Label");
    if (archive.IsVersionAtLeast(kTabPageColorVersion))
    {
        Require(archive.ReadKeyBool("-Background", drawBackground), "-Background");
        Require(color.Read(archive), "-Color");
    }
    gui::IGUITab* page = m_host.addTabPage(tabControl, id, label, color, drawBackground);
    if (page == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadTabPage] Gui environment not available.");
    ReadToolTip(archive, page);
    ReadTabStopInfo(archive, page);
    // ReadUnder puts the previous GUI parent back afterwards, also when the nested read throws, so
    // elements that follow the tab control are not created inside this page.
    ReadUnder(page, archive);
}

// Writes only the id, the position and the two flags. Each write is tried even after an earlier
// one failed, because its result is and-ed in after the call; the answer is false if any of them
// failed.
bool CGuiLayoutWriter::WriteTabControl(IArchive& archive, gui::IGUIElement* element)
{
    if (element == nullptr || element->getType() != gui::EGUIET_TAB_CONTROL)
        return false;
    // The pages are the tab control's children: the element writer writes
    // them as "Tab" blocks of its nested GUI.
    const IrrlichtGui::CElementAttributes attributes(m_host.GetDevice(), element);
    bool ok = WriteElementIdName(archive, element);
    ok = WriteElementPosition(archive, element) && ok;
    ok = archive.WriteKeyBool("-ShowBackground", attributes.Bool("FillBackground")) && ok;
    return archive.WriteKeyBool("-ShowBorder", attributes.Bool("Border")) && ok;
}

// Every key is optional. If the GUI parent, or the element named by -TabControl when that id
// exists, is a tab control, the tab becomes one of its pages. Otherwise a free-standing tab is
// created.
gui::IGUIElement* CGuiLayoutReader::ReadTab(IArchive& archive)
{
    const int32_t id = ReadElementIdName(archive);
    bool hasRect = false;
    CRect rect;
    std::wstring label;
    bool drawBackground = true;
    CNamedColor color(0, 0, 0, 0, "-Color");
    int32_t tabControlId = 0;
    bool hasTabControl = false;
    if (archive.TestToken("-Position", true))
    {
        rect = ReadElementPosition(archive);
        hasRect = true;
    }
    if (archive.TestToken("-Label"))
        Require(archive.ReadWString(label), "-Label");
    if (archive.TestToken("-Background"))
        Require(archive.ReadBool(drawBackground), "-Background");
    if (archive.TestToken("-Color", true))
        Require(color.Read(archive), "-Color");
    if (archive.TestToken("-TabControl"))
    {
        Require(archive.ReadLong(tabControlId), "-TabControl");
        hasTabControl = true;
    }

    gui::IGUIElement* target = m_host.GetGuiParent();
    // A -TabControl id that does not exist is ignored, and the GUI parent stays the target.
    if (hasTabControl && m_host.ElementIdExists(tabControlId))
        target = m_host.GetElement(tabControlId, false);
    if (target != nullptr && target->getType() == gui::EGUIET_TAB_CONTROL)
    {
        // The page takes the label, the colour and the background flag; a position read above is
        // dropped.
        gui::IGUITab* page = m_host.addTabPage(target, id, label, color, drawBackground);
        if (page == nullptr)
            throw Misc::Error::CKVOError(L"[CGuiManager::ReadTab] Gui environment not available.");
        return page;
    }
    // A free-standing tab without a rectangle fills its parent.
    gui::IGUIElement* parent = m_host.GetGuiParent();
    // Under a parent 300 by 200 pixels, a tab without -Position gets (0, 0, 300, 200), already in
    // pixels and so not converted. With a position, or with no GUI parent, the rectangle goes
    // through ScreenRectToPixels; it is the default one when none was read.
    if (!hasRect && parent != nullptr)
    {
        const core::rect<s32> area = parent->getRelativePosition();
        rect = CRect(0, 0, static_cast<float>(area.getWidth()), static_cast<float>(area.getHeight()));
    }
    else
    {
        rect = m_host.ScreenRectToPixels(rect);
    }
    gui::IGUITab* tab = m_host.AddTab(id, rect, drawBackground, color);
    if (tab == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadTab] Gui environment not available.");
    // An empty label leaves the tab's text as AddTab made it.
    if (!label.empty())
        tab->setText(label.c_str());
    return tab;
}

// Always writes position, label, background and colour, and never -TabControl. A tab written among
// a tab control's children becomes a page again when it is read with that control as GUI parent,
// and its position is then not used.
bool CGuiLayoutWriter::WriteTab(IArchive& archive, gui::IGUIElement* element)
{
    if (element == nullptr || element->getType() != gui::EGUIET_TAB)
        return false;
    auto* tab = static_cast<gui::IGUITab*>(element);
    bool ok = WriteElementIdName(archive, element);
    ok = WriteElementPosition(archive, element) && ok;
    ok = WriteElementLabel(archive, element) && ok;
    ok = archive.WriteKeyBool("-Background", tab->isDrawingBackground()) && ok;
    return CNamedColor(FromSColor(tab->getBackgroundColor()), "-Color").Write(archive) && ok;
}

// Reads the id, position, style, maximum and start position. From kScrollBarStepsVersion on, it
// also reads the two steps and the names of the up and down buttons. The host creates the bar,
// then SetScrollBarLimit applies the maximum and the steps.
gui::IGUIElement* CGuiLayoutReader::ReadScrollBar(IArchive& archive)
{
    const int32_t id = ReadElementIdName(archive);
    CRect rect;
    std::string style;
    uint32_t maximum = 0;
    uint32_t position = 0;
    // Files without steps take a tenth and a fifth of the maximum.
    float smallStep = 0.0f;
    float largeStep = 0.0f;
    std::wstring upName;
    std::wstring downName;
    rect = ReadElementPosition(archive);
    Require(archive.ReadKeyString("-Style", style), "-Style");
    Require(archive.ReadKeyUInt("-Max", maximum), "-Max");
    Require(archive.ReadKeyUInt("-InitPos", position), "-InitPos");
    if (archive.IsVersionAtLeast(kScrollBarStepsVersion))
    {
        Require(archive.ReadKeyFloat("-SmallStep", smallStep), "-SmallStep");
        Require(archive.ReadKeyFloat("-LargeStep", largeStep), "-LargeStep");
        Require(archive.ReadKeyWString("-UpButtonId", upName), "-UpButtonId");
        Require(archive.ReadKeyWString("-DownButtonId", downName), "-DownButtonId");
    }
    // A named button is registered under its name with the id IdAfter gives one or two after the
    // bar's id. An empty name gives 0.
    const int32_t upId = upName.empty() ? 0 : m_host.RegisterElementName(upName, IdAfter(id, 1));
    const int32_t downId = downName.empty() ? 0 : m_host.RegisterElementName(downName, IdAfter(id, 2));
    // The unsigned start is capped to fit int32_t: 3,000,000,000 becomes 2,147,483,647.
    const int32_t start =
        position > static_cast<uint32_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(position);
    // Only the exact text "horizontal" makes a horizontal bar; any other style makes a vertical
    // one.
    gui::IGUIScrollBar* bar = m_host.AddScrollBar(id, style == "horizontal", m_host.ScreenRectToPixels(rect),
                                                  maximum, start, upId, downId);
    if (bar == nullptr)
        throw Misc::Error::CKVOError(L"[CGuiManager::ReadScrollBar] Gui environment not available.");
    m_host.SetScrollBarLimit(bar, maximum, smallStep, largeStep);
    return bar;
}

// Writes the keys ReadScrollBar reads, in its order. Style and steps come from the host's scroll
// bar records. The button ids are written as their names, which reading registers again.
bool CGuiLayoutWriter::WriteScrollBar(IArchive& archive, gui::IGUIElement* element)
{
    if (element == nullptr || element->getType() != gui::EGUIET_SCROLL_BAR)
        return false;
    auto* bar = static_cast<gui::IGUIScrollBar*>(element);
    bool ok = WriteElementIdName(archive, element);
    ok = WriteElementPosition(archive, element) && ok;
    ok = archive.WriteKeyString("-Style",
                                m_host.GetScrollBars().IsHorizontal(bar) ? "horizontal" : "vertical") &&
         ok;
    // Stored as unsigned 32-bit values of the ULong kind.
    ok = archive.WriteKeyLong("-Max", bar->getMax()) && ok;
    ok = archive.WriteKeyLong("-InitPos", bar->getPos()) && ok;
    ok = archive.WriteKeyFloat("-SmallStep", m_host.GetScrollBars().GetSmallStep(bar)) && ok;
    ok = archive.WriteKeyFloat("-LargeStep", m_host.GetScrollBars().GetLargeStep(bar)) && ok;
    ok = archive.WriteKeyWString("-UpButtonId",
                                 m_host.GetElementName(m_host.GetScrollBars().GetUpButtonId(bar), false)) &&
         ok;
    return archive.WriteKeyWString(
               "-DownButtonId", m_host.GetElementName(m_host.GetScrollBars().GetDownButtonId(bar), false)) &&
           ok;
}

} // namespace Graphics::GUI
