#include "physics/newton/NewtonEntryPoints.h"

extern "C" const SNewtonEntryPoints* HalvaneNewtonEntryPoints()
{
    // The library binds its own functions to itself (-Bsymbolic-functions),
    // so these are its definitions even where the process holds others of
    // the same names (the engine's forwarding ones).
    static const SNewtonEntryPoints entryPoints = {
#define HALVANE_NEWTON_ADDRESS(name) &::name,
        HALVANE_NEWTON_FUNCTIONS(HALVANE_NEWTON_ADDRESS)
#undef HALVANE_NEWTON_ADDRESS
    };
    return &entryPoints;
}
