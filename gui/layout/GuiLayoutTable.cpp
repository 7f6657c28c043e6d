// The "Table" block of GUI layouts: the table's columns, its cells with
// their texts and data, and its settings.

#include "core/foundation/KVOError.h"
#include "core/foundation/StringConversion.h"
#include "core/io/Archive.h"
#include "core/io/DataBag.h"
#include "core/io/StoredBlock.h"
#include "gui/elements/GUITableEx.h"
#include "gui/layout/GuiLayoutReader.h"
#include "gui/layout/GuiLayoutWriter.h"
#include "gui/layout/IGuiLayoutHost.h"
#include "gui/layout/LayoutArchive.h"
#include "gui/base/ScreenCoordinates.h"

#include <irrlicht.h>

#include <vector>

namespace Graphics::GUI
{

using Layout::UsesRelativeCoordinates;

using namespace irr;
using Misc::Error::CKVOError;
using Misc::Serialization::IArchive;
using Misc::Serialization::WriteBlock;

namespace
{

// The method name that Require hands to Layout::Require for every key this file reads, so each
// message about a table key names ReadTable.
constexpr const wchar_t* kMethod = L"ReadTable";
// A table of more cells than this is taken for a damaged or hostile file
// rather than built.
constexpr uint64_t kMaxTableCells = 1u << 20;

// Every required key of the table block goes through here with its key text; the read result and
// key pass on to Layout::Require together with kMethod.
void Require(bool read, const char* key)
{
    Layout::Require(read, key, kMethod);
}

// "-Label" or "-Data" with the row, the column and the text.
bool WriteCell(IArchive& archive, const char* key, uint32_t row, uint32_t column, const std::wstring& text)
{
    // Writes one line, for example "-Data 3 1" followed by the text. The chain stops at the first
    // write that fails and answers false. The reader's Data{ loop reads back the key, then the
    // row, the column and the text, in that order.
    return archive.WriteString(key) && archive.WriteSpaces(1) && archive.WriteUInt(row) &&
           archive.WriteSpaces(1) && archive.WriteUInt(column) && archive.WriteSpaces(1) &&
           archive.WriteWString(text) && archive.EndLine(0);
}

// One Header{ entry, kept until the whole block has been read. Its ordering is checked against
// gui::EGCO_COUNT before the column is kept.
struct SColumn
{
    std::wstring label;
    float width = 0.0f;
    int32_t order = 0;
};

// One -Label or -Data line of the Data{ block; isData makes the cell go to SetCellData instead of
// SetCellText when the table is filled.
struct SCell
{
    bool isData = false;
    uint32_t row = 0;
    uint32_t column = 0;
    std::wstring text;
};

} // namespace

// Reads in the order WriteTable writes: id name, position, background, Headers{, Data{, then five
// settings. Only then is the table created and given its columns, rows, cells and settings. When
// the host cannot create the table, the answer is null, but the block has already been consumed.
gui::IGUIElement* CGuiLayoutReader::ReadTable(IArchive& archive)
{
    // The id just read is at once turned back into its name, because AddTableNamed takes a name
    // rather than an id.
    const std::wstring name = m_host.GetElementName(ReadElementIdName(archive), false);
    const CRect position = ReadElementPosition(archive, kMethod);
    bool background = false;
    Require(archive.ReadKeyBool("-Background", background), "-Background");

    // The whole block is read before the table is made, so a damaged block
    // leaves no half-built table behind.
    archive.ExpectToken("Headers{");
    uint32_t headerCount = 0;
    Require(archive.ReadKeyULong("-HeaderCount", headerCount), "-HeaderCount");
    std::vector<SColumn> columns;
    // The loop ends at the block's "}". The Header{ blocks actually present, not -HeaderCount,
    // decide how many columns are made.
    while (!archive.TestToken("}"))
    {
        SColumn column;
        Misc::Serialization::ReadBlock(archive, "Header{",
                                       [&]
                                       {
                                           Require(archive.ReadKeyWString("-Label", column.label), "-Label");
                                           Require(archive.ReadKeyFloat("-Width", column.width), "-Width");
                                           Require(archive.ReadKeyInt("-Order", column.order), "-Order");
                                       });
        // An ordering outside 0 to gui::EGCO_COUNT minus one throws while nothing has been built
        // yet.
        if (column.order < 0 || column.order >= gui::EGCO_COUNT)
            throw CKVOError::Format(L"[CGuiManager::ReadTable] Invalid column ordering:%i", column.order);
        columns.push_back(column);
    }

    archive.ExpectToken("Data{");
    uint32_t rowCount = 0;
    Require(archive.ReadKeyULong("-RowCount", rowCount), "-RowCount");
    // Rows times columns, with no columns counted as one, taken in 64 bits so it cannot wrap.
    // 262,144 rows of 4 columns make exactly 1,048,576 cells and pass; 300,000 rows of 4 make
    // 1,200,000 and throw.
    if (static_cast<uint64_t>(rowCount) * (columns.empty() ? 1 : columns.size()) > kMaxTableCells)
        throw CKVOError::Format(L"[CGuiManager::ReadTable] Too many table cells:%u", rowCount);
    std::vector<SCell> cells;
    for (;;)
    {
        // An empty token means the input ended before the Data{ block's "}".
        const std::string key = archive.ReadToken(nullptr);
        if (key == "}")
            break;
        if (key.empty())
            throw CKVOError(L"[CGuiManager::ReadTable] Table data not closed");
        // Other keys are passed over.
        if (key != "-Label" && key != "-Data")
            continue;
        SCell cell;
        cell.isData = key == "-Data";
        // A row, column or text that cannot be read throws with the line's own key, -Label or
        // -Data, as the name.
        Require(archive.ReadUInt(cell.row) && archive.ReadUInt(cell.column), key.c_str());
        Require(archive.ReadWString(cell.text), key.c_str());
        // A cell of a row or column the table does not have is passed over.
        if (cell.row < rowCount && cell.column < columns.size())
            cells.push_back(std::move(cell));
    }

    int32_t activeColumn = -1;
    int32_t activeRow = -1;
    int32_t drawFlags = 0;
    bool moveOverSelect = false;
    bool resizableColumns = false;
    Require(archive.ReadKeyInt("-ActiveColumn", activeColumn), "-ActiveColumn");
    Require(archive.ReadKeyInt("-ActiveRow", activeRow), "-ActiveRow");
    Require(archive.ReadKeyInt("-DrawFlags", drawFlags), "-DrawFlags");
    Require(archive.ReadKeyBool("-MoveOverSelect", moveOverSelect), "-MoveOverSelect");
    Require(archive.ReadKeyBool("-ResizableColumns", resizableColumns), "-ResizableColumns");

    CGUITableEx* table = m_host.AddTableNamed(name, position, background);
    if (table == nullptr)
        return nullptr;
    for (const SColumn& column : columns)
    {
        // Columns are added in file order. The index AddColumn answers is used for the width,
        // which goes through the host, and for the ordering.
        const int32_t index = table->AddColumn(column.label, -1);
        m_host.SetTableColumnWidth(table, index, column.width);
        table->SetColumnOrdering(index, column.order);
    }
    // Set while the table is still empty: the setting is a change of the
    // whole table's attributes.
    table->SetMoveOverSelect(moveOverSelect);
    // All rows are added empty first, so every kept cell, already checked against rowCount, falls
    // in a row that exists.
    for (uint32_t row = 0; row < rowCount; ++row)
        table->AddRow(-1);
    // Cells are applied in file order. A -Label and a -Data line for the same cell both take
    // effect, one on the text and one on the data.
    for (const SCell& cell : cells)
    {
        const auto row = static_cast<int32_t>(cell.row);
        const auto column = static_cast<int32_t>(cell.column);
        if (cell.isData)
            table->SetCellData(row, column, cell.text);
        else
            table->SetCellText(row, column, cell.text);
    }
    // Set quietly: the file states the column, no user chose it.
    table->SetActiveColumnQuietly(activeColumn);
    table->SetDrawFlags(drawFlags);
    table->SetResizableColumns(resizableColumns);
    // The selection is published, as a script's would be.
    m_host.SetTableSelectedRow(table, activeRow);
    return table;
}

// Writes the keys ReadTable reads, in the same order. It answers false for an element that
// CGUITableEx::FromElement does not take as a table, and the chain stops at the first write that
// fails.
bool CGuiLayoutWriter::WriteTable(IArchive& archive, gui::IGUIElement* element)
{
    CGUITableEx* table = CGUITableEx::FromElement(element);
    if (table == nullptr)
        return false;
    const bool relative = UsesRelativeCoordinates(archive);
    const int32_t columns = table->GetColumnCount();
    const int32_t rows = table->GetRowCount();
    const auto header = [&](int32_t column)
    {
        // In relative files the width is written as a fraction of the screen width; otherwise the
        // pixel width is written.
        const float pixels = static_cast<float>(table->GetColumnWidth(column));
        return archive.WriteKeyWString("-Label", table->GetColumnText(column)) &&
               archive.WriteKeyFloat("-Width",
                                     relative ? PixelsToFraction(pixels, m_host.GetScreenWidth()) : pixels) &&
               archive.WriteKeyInt("-Order", table->GetColumnOrdering(column));
    };
    const auto headers = [&]
    {
        // -HeaderCount comes first, then one Header{ block per column; a failed write ends the
        // loop.
        bool ok = archive.WriteKeyULong("-HeaderCount", static_cast<uint32_t>(columns));
        for (int32_t column = 0; ok && column < columns; ++column)
            ok = WriteBlock(archive, "Header{", [&] { return header(column); });
        return ok;
    };
    const auto cells = [&]
    {
        // Only non-empty texts and data are written. A cell holding both gives two lines and an
        // empty cell none, so reading leaves such a cell as AddRow made it.
        bool ok = archive.WriteKeyULong("-RowCount", static_cast<uint32_t>(rows));
        for (int32_t row = 0; ok && row < rows; ++row)
        {
            for (int32_t column = 0; ok && column < columns; ++column)
            {
                const std::wstring text = table->GetCellText(row, column);
                if (!text.empty())
                    ok = WriteCell(archive, "-Label", row, column, text);
                const std::wstring data = table->GetCellData(row, column);
                if (ok && !data.empty())
                    ok = WriteCell(archive, "-Data", row, column, data);
            }
        }
        return ok;
    };
    // The selected row is stored as -ActiveRow, which the reader hands to the host's
    // SetTableSelectedRow.
    return WriteElementIdName(archive, table) && WriteElementPosition(archive, table) &&
           archive.WriteKeyBool("-Background", table->GetDrawBackground()) &&
           WriteBlock(archive, "Headers{", headers) && WriteBlock(archive, "Data{", cells) &&
           archive.WriteKeyInt("-ActiveColumn", table->GetActiveColumn()) &&
           archive.WriteKeyInt("-ActiveRow", table->GetSelected()) &&
           archive.WriteKeyInt("-DrawFlags", table->GetDrawFlags()) &&
           archive.WriteKeyBool("-MoveOverSelect", table->GetMoveOverSelect()) &&
           archive.WriteKeyBool("-ResizableColumns", table->HasResizableColumns());
}

} // namespace Graphics::GUI
