#pragma once

#include "core/io/Archive.h"

#include <type_traits>

namespace Misc::Serialization
{

// Whether a block whose body failed is closed.
enum class BlockClose
{
    // The block stops at the failed write, as a key line does: what would
    // follow means nothing to a reader, and the save that holds the block
    // fails with it (stored records).
    WhenWritten,
    // The block is closed all the same: a writer that goes on past a part
    // it could not write (a layout's element) keeps the file well-formed
    // for the parts that follow.
    Always,
};

// The frame of a block of a stored record: its opening ("Fog{") on a line
// of its own, what `body` writes one indent deeper, and "}" on a line of
// its own. `body` answers whether its writes succeeded. False when a write
// of the block failed; a failed opening stops the block whatever `close`
// says (the archive has failed, so nothing after it is kept).
template <class Body>
inline bool WriteBlock(IArchive& archive, const char* opening, Body&& body,
                       BlockClose close = BlockClose::WhenWritten)
{
    if (!archive.WriteString(opening) || !archive.EndLine(+1))
        return false;
    const bool written = body();
    if (!written && close == BlockClose::WhenWritten)
        return false;
    return archive.EndLine(-1) && archive.WriteString("}") && archive.EndLine(0) && written;
}

// The "}" that ends a block must come next; the archive's reading error
// ("Expected:}") is thrown otherwise.
inline void ExpectBlockEnd(IArchive& archive)
{
    archive.ExpectToken("}");
}

// The reading twin of WriteBlock, for a block whose opening the caller has
// already read (tested for, or taken as the token that came): `body` reads
// what the block holds, then its "}" must follow (ExpectBlockEnd). Answers
// what `body` answers.
template <class Body> inline decltype(auto) ReadOpenedBlock(IArchive& archive, Body&& body)
{
    if constexpr (std::is_void_v<std::invoke_result_t<Body&>>)
    {
        body();
        ExpectBlockEnd(archive);
    }
    else
    {
        auto result = body();
        ExpectBlockEnd(archive);
        return result;
    }
}

// The block `opening` ("Fog{") must come next: its opening, what `body`
// reads, and its "}". A missing opening or end throws the archive's
// reading error. Answers what `body` answers.
template <class Body> inline decltype(auto) ReadBlock(IArchive& archive, const char* opening, Body&& body)
{
    archive.ExpectToken(opening);
    return ReadOpenedBlock(archive, body);
}

// A block that may be absent: false, with nothing read, when `opening` is
// not next; the block read as ReadBlock reads it otherwise.
template <class Body> inline bool ReadBlockIfNext(IArchive& archive, const char* opening, Body&& body)
{
    if (!archive.TestToken(opening))
        return false;
    ReadOpenedBlock(archive, body);
    return true;
}

// Each block `opening` that comes next, one after another, as a list of
// them is written; the first other token ends the list, unread.
template <class Body> inline void ReadEachBlock(IArchive& archive, const char* opening, Body&& body)
{
    while (ReadBlockIfNext(archive, opening, body))
    {
    }
}

} // namespace Misc::Serialization
