#pragma once

// The orders in which the engines take an entity's parts or give them back.
// Each is kept as callers have always seen it: a part entering an engine
// brings the entity's other parts up to date (a new body applies every
// part's settings), and a body leaving flushes its last contacts to the
// scripts, so the order decides what the other engines see at that moment.
// Graphics comes first and goes last in every order: a body is built from
// the faces of the entity's scene node.
enum class EEngineOrder
{
    // Graphics, sound, physics: an entity a script puts into the world. The
    // new body brings a sound part that is already heard up to date.
    Enter,
    // Graphics, physics, sound: a world loaded, phase by phase (each phase
    // is announced, scripts see the phases in this order), and an entity
    // refreshed in place.
    Load,
    // Physics, sound, graphics: an entity a script takes out of the world
    // (removed, deleted, its kind cleared); the body's last contacts are
    // reported while the entity is still heard and seen.
    Leave,
    // Sound, physics, graphics: an entity destroyed (the world emptied or
    // unloaded) leaves each engine its parts are still linked to, while it
    // can still say who it is.
    Release,
};

// Calls the three engines' steps in the order.
template <EEngineOrder Order, class GraphicsStep, class PhysicsStep, class SoundStep>
void InEngineOrder(GraphicsStep&& graphics, PhysicsStep&& physics, SoundStep&& sound)
{
    if constexpr (Order == EEngineOrder::Enter)
    {
        graphics();
        sound();
        physics();
    }
    else if constexpr (Order == EEngineOrder::Load)
    {
        graphics();
        physics();
        sound();
    }
    else if constexpr (Order == EEngineOrder::Leave)
    {
        physics();
        sound();
        graphics();
    }
    else
    {
        sound();
        physics();
        graphics();
    }
}
