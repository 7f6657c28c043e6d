#pragma once

// Where debug outlines go: lines in world coordinates, unlit, drawn over the
// scene just drawn. It sits below the engines so that a layer which only
// draws outlines (physics) needs nothing of the graphics engine that
// implements it.

#include "core/foundation/Color.h"
#include "core/foundation/Vector.h"

namespace Misc::World
{

class ILineSink
{
public:
    virtual void Draw3DLine(const CVector& start, const CVector& end, const CColor& color) = 0;

protected:
    ~ILineSink() = default;
};

} // namespace Misc::World
