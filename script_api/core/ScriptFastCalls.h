#pragma once

// The engine's own Lua wrappers of its hottest script functions. On LuaJIT,
// a call of a classic C function ends the compiled trace around it; a game
// loop that reads and sets a thousand entities a frame spends most of its
// time leaving and entering compiled code. Each wrapper here is a Lua
// function that, while the JIT is on, calls the engine through the FFI (a
// call the JIT compiles in place) and otherwise calls the function's own
// binding, which stays its upvalue `binding`:
//
//   - with the JIT off (jit.off() with no function named), every wrapper
//     calls its binding, and the tables hold the bindings themselves again
//     until jit.on() (an entry a script replaced stays as it is);
//   - a wrapper takes the fast way only for arguments whose answer is
//     certain there (an id that is a string, a value object of the right
//     class, numbers); for anything else, and for every call that the fast
//     way cannot answer (an id that names no entity, an entity without the
//     part), it tail-calls its binding with the same arguments, so results,
//     errors, their position and the traceback are the binding's own;
//   - a C function called through the FFI never raises a Lua error and
//     never runs Lua: one whose engine call throws keeps the message as the
//     binding would raise it (ScriptFastCalls::KeepError) and the wrapper
//     raises it from a C function it tail-calls, at the binding's position.
//
// Scripts get no FFI by any name: the module is opened for the wrappers
// alone and taken out of package.loaded again. It stays reachable only
// through the wrappers' upvalues, with the debug library, which is leaving
// the documented interface as loading a C module is.
//
// Value objects pass to the FFI as themselves (a full userdata's block). A
// wrapper checks an object in Lua as the bindings do in C (ValueScript.h):
// a full userdata whose block has the class's size and starts with its tag;
// the size is read where LuaJIT keeps it, found when the wrappers are
// installed (without it there are no wrappers). Fresh vector objects for
// results come from a small pool that a C function fills, with the class
// table it holds, many at a time.
//
// The wrappers of IWorld and IPhysics find entities through slots that a
// per-state table gives each id string (WorldFastCalls.cpp): an interned
// string is its own identity while that table holds it, so no id text is
// copied, hashed or compared while the world stands still.

#include "script_api/core/ValueScript.h"

#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace LuaPlus
{
class LuaState;
}

// Installs the wrappers over the state's interface tables and value
// classes (once the interfaces are published); again after they are
// published again. Nothing on a VM without the FFI.
void InstallScriptFastCalls(LuaPlus::LuaState* state);

// Pushes the FFI module of the state's wrappers and answers true; false
// (nothing pushed) on a state without them. For the engine's own code (the
// benchmarks build their floors with it), never for scripts.
bool PushScriptFfi(lua_State* L);

namespace ScriptFastCalls
{

// What a fast call that can fail answers.
enum EAnswer : int32_t
{
    // Not answered: the wrapper calls the binding.
    kBinding = 0,
    kDone = 1,
    // The engine threw: the wrapper raises the kept message.
    kRaise = 2,
};

// The value of a value object's block handed to a fast call; null when the
// block is not an object of the class (or the wrappers are not installed).
template <typename T> T* ValueOf(const void* block, ValueScript::EValueClass valueClass);

// Inside a catch block of a fast call: keeps the message of the exception
// in flight as the binding of qualifiedName would raise it (an argument's
// refusal with the function's name before it) and answers kRaise.
int32_t KeepError(const char* qualifiedName) noexcept;

namespace Detail
{
// The 32-bit word before a full userdata's block that holds its size (a
// negative index), or 0 when not known.
extern std::atomic<int> g_lengthWord;
} // namespace Detail

template <typename T> T* ValueOf(const void* block, ValueScript::EValueClass valueClass)
{
    const int lengthWord = Detail::g_lengthWord.load(std::memory_order_relaxed);
    if (block == nullptr || lengthWord == 0)
        return nullptr;
    const auto* words = static_cast<const uint32_t*>(block);
    if (words[lengthWord] != sizeof(ValueScript::SValueObject<T>) ||
        words[0] != ValueScript::g_classTags[valueClass])
        return nullptr;
    return &static_cast<ValueScript::SValueObject<T>*>(const_cast<void*>(block))->value;
}

} // namespace ScriptFastCalls
