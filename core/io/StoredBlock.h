#pragma once

#include "core/io/Archive.h"

namespace Misc::Serialization
{

// The frame of a block of a stored record: its opening ("Fog{") on a line
// of its own, what `body` writes one indent deeper, and "}" on a line of
// its own. `body` answers whether its writes succeeded. False when a write
// of the block failed; the block stops there, as a key line does: what
// would follow means nothing to a reader, and the save that holds the
// block fails with it.
template <class Body> inline bool WriteBlock(IArchive& archive, const char* opening, Body&& body)
{
    return archive.WriteString(opening) && archive.EndLine(+1) && body() && archive.EndLine(-1) &&
           archive.WriteString("}") && archive.EndLine(0);
}

} // namespace Misc::Serialization
