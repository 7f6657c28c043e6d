// Writing GUI layouts: whole GUIs and single elements, and the blocks every
// element shares (id and name, position, label, tooltip, tab stops,
// alignment, children). The kinds' own block bodies are written beside
// their readers.

#include "gui/layout/GuiLayoutWriter.h"

#include "core/foundation/Logger.h"
#include "core/foundation/Singleton.h"
#include "core/io/Archive.h"
#include "core/io/ArchiveHandle.h"
#include "core/io/DataBag.h"
#include "core/io/FileVersions.h"
#include "core/io/Serializable.h"
#include "core/io/StoredBlock.h"
#include "gui/layout/GuiLayoutKinds.h"
#include "gui/layout/IGuiLayoutHost.h"
#include "gui/layout/LayoutArchive.h"
#include "gui/base/GuiColorConversion.h"
#include "gui/base/IrrlichtGuiAdapter.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <vector>

namespace Graphics::GUI
{

using Layout::kLayoutTypeName;
using Layout::UsesRelativeCoordinates;

using namespace irr;
using Misc::Serialization::BlockClose;
using Misc::Serialization::IArchive;
using Misc::Serialization::WriteBlock;

// ---- shared element keys ----------------------------------------------------

bool CGuiLayoutWriter::WriteElementIdName(IArchive& archive, gui::IGUIElement* element)
{
    // A null element writes nothing and answers false.
    if (element == nullptr)
        return false;
    // A registered name is preferred and written as -IdName. An element without one stores its
    // numeric id under -Id.
    if (const std::pmr::wstring* name = m_host.FindElementName(element->getID()))
        return archive.WriteKeyWString("-IdName", std::wstring(*name));
    return archive.WriteKeyInt("-Id", element->getID());
}

bool CGuiLayoutWriter::WriteElementPosition(IArchive& archive, gui::IGUIElement* element)
{
    if (element == nullptr)
        return false;
    // The rectangle is the element's position relative to its parent.
    const core::rect<s32> rect = element->getRelativePosition();
    float x1 = static_cast<float>(rect.UpperLeftCorner.X);
    float y1 = static_cast<float>(rect.UpperLeftCorner.Y);
    float x2 = static_cast<float>(rect.LowerRightCorner.X);
    float y2 = static_cast<float>(rect.LowerRightCorner.Y);
    // x values are scaled by the screen width and y values by the screen height, so a relative
    // file holds fractions of the screen.
    if (UsesRelativeCoordinates(archive))
    {
        x1 = PixelsToFraction(x1, m_host.GetScreenWidth());
        x2 = PixelsToFraction(x2, m_host.GetScreenWidth());
        y1 = PixelsToFraction(y1, m_host.GetScreenHeight());
        y2 = PixelsToFraction(y2, m_host.GetScreenHeight());
    }
    return archive.WriteKeyFloats("-Position", {x1, y1, x2, y2});
}

bool CGuiLayoutWriter::WriteElementLabel(IArchive& archive, gui::IGUIElement* element)
{
    if (element == nullptr)
        return false;
    return archive.WriteKeyWString("-Label", m_host.GetElementText(element));
}

bool CGuiLayoutWriter::WriteShortcut(const std::wstring& name, IArchive& archive)
{
    // When the name has no binding, nothing is written and the answer is true, matching the
    // optional -Shortcut key on reading. With a binding, only its first member is written, as
    // text.
    const CGuiShortcuts::Binding* binding = m_host.GetShortcuts().FindOf(name);
    return binding == nullptr || archive.WriteKeyString("-Shortcut", CGuiShortcuts::Text(binding->first));
}

bool CGuiLayoutWriter::WriteToolTip(gui::IGUIElement* element, IArchive& archive)
{
    // An element without a tooltip writes no block, and that is not a failure; the reader's
    // Tooltip{ block is optional.
    if (!m_host.HasElementToolTip(element))
        return true;
    return WriteBlock(archive, "Tooltip{",
                      [&] { return archive.WriteKeyWString("-Label", m_host.GetElementToolTip(element)); });
}

// ---- the GUI and its elements -----------------------------------------------

bool CGuiLayoutWriter::WriteFader(IArchive& archive)
{
    // Written key by key as -Id, -Color, -InTime, -OutTime. The times are cast to int32_t for
    // WriteLong.
    const SGuiFaderSettings fader = m_host.GetFaderSettings();
    const CNamedColor color(fader.color, "-Color");
    return archive.WriteString("-Id") && archive.WriteSpaces(1) && archive.WriteLong(fader.id) &&
           archive.EndLine(0) && color.Write(archive) && archive.WriteString("-InTime") &&
           archive.WriteSpaces(1) && archive.WriteLong(static_cast<int32_t>(fader.inTime)) &&
           archive.EndLine(0) && archive.WriteString("-OutTime") && archive.WriteSpaces(1) &&
           archive.WriteLong(static_cast<int32_t>(fader.outTime)) && archive.EndLine(0);
}

bool CGuiLayoutWriter::Write(IArchive& archive)
{
    // Without a GUI parent nothing is written, and the save still succeeds.
    gui::IGUIElement* parent = m_host.GetGuiParent();
    if (parent == nullptr)
        return true;
    // The fader result is kept before the children are written, so the children are written even
    // when the fader block fails. The order, Fader{ then Gui{, is the one Read expects.
    const bool fader = WriteBlock(archive, "Fader{", [&] { return WriteFader(archive); });
    return WriteChildren(archive, parent) && fader;
}

bool CGuiLayoutWriter::WriteOneElement(IArchive& archive, gui::IGUIElement* element)
{
    // A null element writes nothing. Otherwise the single element goes inside a Gui{ block, so the
    // file reads back like a whole GUI with one entry.
    if (element == nullptr)
        return true;
    return WriteBlock(
        archive, "Gui{", [&] { return WriteElement(archive, element); }, BlockClose::Always);
}

bool CGuiLayoutWriter::WriteChildren(IArchive& archive, gui::IGUIElement* element)
{
    // The child list is copied before any writer runs, and each child is written even after an
    // earlier one failed.
    std::vector<gui::IGUIElement*> children;
    for (gui::IGUIElement* child : element->getChildren())
        children.push_back(child);
    const auto writeChildren = [&]
    {
        bool ok = true;
        for (gui::IGUIElement* child : children)
            ok = WriteElement(archive, child) && ok;
        return ok;
    };
    return WriteBlock(archive, "Gui{", writeChildren, BlockClose::Always);
}

bool CGuiLayoutWriter::WriteElement(IArchive& archive, gui::IGUIElement* element)
{
    const std::wstring name = m_host.GetElementName(element->getID(), false);
    // Elements with "__GuiInternal__" anywhere in their name, and sub-elements, are passed over
    // with true, so they never reach the file and do not count as failures.
    if (name.find(L"__GuiInternal__") != std::wstring::npos || element->isSubElement())
        return true;
    // An element type without a kind, or a kind without a writer, is passed over the same way.
    const SGuiLayoutKind* kind = CGuiLayoutKinds::FindByType(m_host.GetElementType(element));
    if (kind == nullptr || kind->writer == nullptr)
        return true;
    const auto writeElement = [&]
    {
        // The order is kind body, tooltip, tab stops, alignment, then children. It matches the
        // blocks the reader takes after a kind's own keys, and the first failure stops the rest.
        return (this->*(kind->writer))(archive, element) && WriteToolTip(element, archive) &&
               WriteTabStopInfo(archive, element) && WriteAlignmentInfo(archive, element) &&
               WriteChildren(archive, element);
    };
    return WriteBlock(archive, (std::string(kind->blockName) + "{").c_str(), writeElement,
                      BlockClose::Always);
}

bool CGuiLayoutWriter::WriteTabStopInfo(IArchive& archive, gui::IGUIElement* element)
{
    // Always written, so a loaded element takes its stored tab order rather than one taken from an
    // integer name.
    return WriteBlock(archive, "TabStopInfo{",
                      [&]
                      {
                          return archive.WriteKeyBool("-TabStop", m_host.GetElementTabStop(element)) &&
                                 archive.WriteKeyBool("-TabGroup", m_host.GetElementTabGroup(element)) &&
                                 archive.WriteKeyInt("-TabOrder", m_host.GetElementTabOrder(element));
                      });
}

bool CGuiLayoutWriter::WriteAlignmentInfo(IArchive& archive, gui::IGUIElement* element)
{
    const bool relative = UsesRelativeCoordinates(archive);
    const uint32_t screenWidth = m_host.GetScreenWidth();
    const uint32_t screenHeight = m_host.GetScreenHeight();
    const auto size = [&](uint32_t pixels, uint32_t screen)
    { return relative ? PixelsToFraction(pixels, screen) : static_cast<float>(pixels); };
    IrrlichtGui::SElementLayout layout;
    // The alignment edges and size limits come through the Irrlicht adapter into layout.
    IrrlichtGui::ReadElementLayout(m_host.GetDevice(), element, layout);
    const auto writeAlignment = [&]
    {
        bool ok = archive.WriteString("-Alignment");
        // -Alignment is written by hand as four integers in left, top, right, bottom order. In
        // relative files widths are scaled by the screen width and heights by the screen height.
        for (int32_t value : {layout.alignLeft, layout.alignTop, layout.alignRight, layout.alignBottom})
            ok = ok && archive.WriteSpaces(1) && archive.WriteInt(value);
        return ok && archive.EndLine(0) &&
               archive.WriteKeyFloats(
                   "-MinSize", {size(layout.minWidth, screenWidth), size(layout.minHeight, screenHeight)}) &&
               archive.WriteKeyFloats(
                   "-MaxSize", {size(layout.maxWidth, screenWidth), size(layout.maxHeight, screenHeight)}) &&
               archive.WriteKeyBool("-Clipped", m_host.IsElementClipped(element));
    };
    return WriteBlock(archive, "AlignmentInfo{", writeAlignment);
}

// ---- files ------------------------------------------------------------------

bool CGuiLayoutWriter::Save(const std::wstring& fileName, const std::string& mode,
                            bool useRelativeCoordinates, gui::IGUIElement* element)
{
    // The file name is kept in m_guiFile before the save, whatever its outcome.
    m_guiFile = fileName;
    Misc::CLogger* logger = Misc::Singleton::CSingleton<Misc::CLogger>::Instance();
    logger->Write(logger->GetSystemLevel(), false, L"[CGuiManager::Save] Saving %s...", fileName.c_str());
    return Misc::Serialization::SaveArchive(
        fileName, mode.c_str(), kLayoutTypeName, Misc::Serialization::FileVersion::kNewest,
        [&](Misc::Serialization::IArchive& archive)
        {
            // The coordinate choice goes into the archive's data bag before anything is written,
            // so every position and size in this save is written the same way.
            archive.GetDataBag().SetBool(L"useRelativeCoordinates", useRelativeCoordinates);
            // A given element is saved alone inside a Gui{ block. Without one, the whole GUI under
            // the GUI parent is saved with its fader.
            return element != nullptr ? WriteOneElement(archive, element) : Write(archive);
        },
        L"[CGuiManager::Save] File");
}

} // namespace Graphics::GUI
