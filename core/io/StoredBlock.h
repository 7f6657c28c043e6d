#pragma once

#include "core/io/Archive.h"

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

} // namespace Misc::Serialization
