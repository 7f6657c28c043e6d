#pragma once

// The engine's own Lua wrappers of its hottest script functions. On LuaJIT,
// a call of a classic C function ends the compiled trace around it; a game
// loop that reads and sets a thousand entities a frame spends most of its
// time leaving and entering compiled code. Each wrapper is a Lua function
// that, while the JIT is on, calls the engine through the FFI (a call the
// JIT compiles in place) and otherwise calls the function's own binding,
// which stays its upvalue `binding`:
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
//   - a value object is recognised by identity before anything reads it: a
//     full userdata whose own metatable (read raw, past `__metatable`) is
//     the class's table, whose block then has the class's size and tag;
//   - an entry point called through the FFI never raises a Lua error and
//     never runs Lua: one whose engine call throws keeps the exception
//     (KeepError) and the wrapper raises it from a C function it
//     tail-calls, formatted as the binding formats it, at its position.
//
// Adding a fast call is one declaration beside the function's binding row,
// in the folder of its interface: the name, the shape and the C entry
// point, e.g.
//
//     table.RegisterMethod<Any>("getEntityPosition", &IEntityInterface::GetPosition);
//     ScriptFastCalls::Declare(table, "getEntityPosition",
//                              ScriptWorld::FastGetter<Any, &IEntityInterface::GetPosition>());
//
// The shapes' Lua is written once (ScriptFastCalls.lua, embedded at build
// time), their C signatures once (FastCallSignatures.h, from which the
// wrappers' FFI declarations are made); the entry points reach the wrappers
// as function pointers when the interfaces are published, so no Lua text
// names a C symbol.
//
// Scripts get no FFI by any name: the module is opened for the wrappers
// alone and taken out of package.loaded again. It stays reachable only
// through upvalues (the wrappers', and the C closure that holds it for
// PushScriptFfi), with the debug library, which is leaving the documented
// interface as loading a C module is.
//
// Fresh vector objects for results come from a small pool that a C
// function fills, with the class table it holds, many at a time. The
// wrappers that name entities find them through the slots of a per-state
// table (EntitySlotTable.h), one for each id string a script named lately
// (script_api/world/EntityFastCalls.h).

#include "script_api/core/FastCallSignatures.h"
#include "script_api/core/ValueScript.h"

#include <lua.hpp>

#include <atomic>
#include <cstddef>
#include <cstdint>

class CScriptMetaTable;

namespace LuaPlus
{
class LuaState;
}

// Installs the wrappers of the fast calls declared on the state since the
// last installation (its interfaces and value classes are published);
// again after they are published again. Nothing on a VM without the FFI.
void InstallScriptFastCalls(LuaPlus::LuaState* state);

// Pushes the FFI module of the state's wrappers and answers true; false
// (nothing pushed) on a state without them. For the engine's own code (the
// benchmarks build their floors with it), never for scripts.
bool PushScriptFfi(lua_State* L);

namespace ScriptFastCalls
{

// What an entry point that can fail answers.
enum EAnswer : int32_t
{
    // Not answered: the wrapper calls the binding.
    kBinding = 0,
    kDone = 1,
    // The engine threw: the wrapper raises the kept exception.
    kRaise = 2,
};

// The shapes of fast calls. Each has one maker of wrappers in
// ScriptFastCalls.lua (of the same name) and, where it calls C, one
// signature in FastCallSignatures.h.
enum EShape
{
    kValueGetter,   // a value object's component (no C)
    kValueSetter,   // `set` of a value object's components (C: the store rule, if the class has one)
    kVectorCreate,  // a new vector from three numbers (no C)
    kVectorResult,  // a new vector from vector objects (halvane_vector_result)
    kVectorScaled,  // a new vector from a vector object and a number (halvane_vector_scaled)
    kVectorMeasure, // a number from vector objects (halvane_vector_measure)
    kClock,         // a clock's reading (halvane_clock)
    kEntityTest,    // whether an id names an entity (halvane_entity_test)
    kEntityGetter,  // a vector of an entity named by its id (halvane_entity_get)
    kEntitySetter,  // sets a vector of an entity named by its id (halvane_entity_set)
    kShapeCount
};

// One fast call: its shape, its C entry point (null for a shape without),
// and what the shape needs besides: the component a value getter reads,
// the vector objects an operation or measure takes (1 or 2).
struct SFastCall
{
    EShape shape;
    void (*entry)();
    int32_t detail;
};

// Declares the fast call of the function `name` of the table, whose binding
// is registered already (a script function of an interface, a method of a
// value class); its wrapper is installed when the state's interfaces are
// published. Throws LuaException when the table has no C function of the
// name.
void Declare(CScriptMetaTable& table, const char* name, const SFastCall& call);
void Declare(ValueScript::CClassTable& table, const char* name, const SFastCall& call);

// Inside a catch block of an entry point: keeps the exception in flight
// for the wrapper to raise and answers kRaise.
int32_t KeepError() noexcept;

// The value of a value object's block handed to an entry point; null when
// the block is not an object of the class (or the wrappers are not
// installed). The wrappers hand over only objects they recognised; this
// checks again what the bindings check.
template <typename T> T* ValueOf(const void* block, ValueScript::EValueClass valueClass);

namespace Detail
{
// The 32-bit word before a full userdata's block that holds its size (a
// negative index), or 0 when not known.
extern std::atomic<int> g_lengthWord;

template <typename Entry> SFastCall Make(EShape shape, Entry entry, int32_t detail = 0)
{
    return SFastCall{shape, reinterpret_cast<void (*)()>(entry), detail};
}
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

// The shapes of the value classes and of IApp's clock. The entity shapes
// are script_api/world's (EntityFastCalls.h).

// The class's component `component` (a method of the class table).
inline SFastCall ValueGetter(int32_t component)
{
    return SFastCall{kValueGetter, nullptr, component};
}

// `set` of the class's components: stored as given, or through the
// class's own store rule when it has one (Script::Store).
template <typename Script> SFastCall ValueSetter();

// IMisc's maker of vectors from three numbers.
inline SFastCall VectorCreate()
{
    return SFastCall{kVectorCreate, nullptr, 0};
}

// A new vector from one or two vectors, as the binding computes it.
template <CVector (*Operation)(const CVector&)> SFastCall VectorResult();
template <CVector (*Operation)(const CVector&, const CVector&)> SFastCall VectorResult();
// A new vector from a vector and a number.
template <CVector (*Operation)(const CVector&, float)> SFastCall VectorResult();
// A number from one or two vectors.
template <float (*Measure)(const CVector&)> SFastCall VectorMeasure();
template <float (*Measure)(const CVector&, const CVector&)> SFastCall VectorMeasure();

inline SFastCall Clock(halvane_clock entry)
{
    return Detail::Make(kClock, entry);
}

namespace Detail
{

template <typename Script>
int32_t StoreValue(void* block, double c0, double c1, double c2, double c3) noexcept
{
    using T = typename Script::Value;
    T* self = ValueOf<T>(block, Script::kClass);
    if (self == nullptr)
        return kBinding;
    const double given[] = {c0, c1, c2, c3};
    T value = *self;
    for (int i = 0; i < ValueMath::Components<T>::kCount; ++i)
        ValueMath::At(value, i) = static_cast<float>(given[i]);
    *self = Script::Store(value);
    return kDone;
}

template <CVector (*Operation)(const CVector&)>
int32_t UnaryResult(void* out, const void* a, const void*) noexcept
{
    CVector* result = ValueOf<CVector>(out, ValueScript::kVectorClass);
    const CVector* vector = ValueOf<CVector>(a, ValueScript::kVectorClass);
    if (result == nullptr || vector == nullptr)
        return kBinding;
    *result = Operation(*vector);
    return kDone;
}

template <CVector (*Operation)(const CVector&, const CVector&)>
int32_t BinaryResult(void* out, const void* a, const void* b) noexcept
{
    CVector* result = ValueOf<CVector>(out, ValueScript::kVectorClass);
    const CVector* left = ValueOf<CVector>(a, ValueScript::kVectorClass);
    const CVector* right = ValueOf<CVector>(b, ValueScript::kVectorClass);
    if (result == nullptr || left == nullptr || right == nullptr)
        return kBinding;
    *result = Operation(*left, *right);
    return kDone;
}

template <CVector (*Operation)(const CVector&, float)>
int32_t ScaledResult(void* out, const void* a, double scalar) noexcept
{
    CVector* result = ValueOf<CVector>(out, ValueScript::kVectorClass);
    const CVector* vector = ValueOf<CVector>(a, ValueScript::kVectorClass);
    if (result == nullptr || vector == nullptr)
        return kBinding;
    *result = Operation(*vector, static_cast<float>(scalar));
    return kDone;
}

// Measures answer 0 for what is no vector (the wrappers never hand them
// one).
template <float (*Measure)(const CVector&)> float UnaryMeasure(const void* a, const void*) noexcept
{
    const CVector* vector = ValueOf<CVector>(a, ValueScript::kVectorClass);
    return vector != nullptr ? Measure(*vector) : 0.0f;
}

template <float (*Measure)(const CVector&, const CVector&)>
float BinaryMeasure(const void* a, const void* b) noexcept
{
    const CVector* left = ValueOf<CVector>(a, ValueScript::kVectorClass);
    const CVector* right = ValueOf<CVector>(b, ValueScript::kVectorClass);
    return left != nullptr && right != nullptr ? Measure(*left, *right) : 0.0f;
}

} // namespace Detail

template <typename Script> SFastCall ValueSetter()
{
    using T = typename Script::Value;
    if (&Script::Store == &TValueScript<Script, T>::Store)
        return SFastCall{kValueSetter, nullptr, ValueMath::Components<T>::kCount};
    halvane_value_store entry = &Detail::StoreValue<Script>;
    return Detail::Make(kValueSetter, entry, ValueMath::Components<T>::kCount);
}

template <CVector (*Operation)(const CVector&)> SFastCall VectorResult()
{
    halvane_vector_result entry = &Detail::UnaryResult<Operation>;
    return Detail::Make(kVectorResult, entry, 1);
}

template <CVector (*Operation)(const CVector&, const CVector&)> SFastCall VectorResult()
{
    halvane_vector_result entry = &Detail::BinaryResult<Operation>;
    return Detail::Make(kVectorResult, entry, 2);
}

template <CVector (*Operation)(const CVector&, float)> SFastCall VectorResult()
{
    halvane_vector_scaled entry = &Detail::ScaledResult<Operation>;
    return Detail::Make(kVectorScaled, entry, 1);
}

template <float (*Measure)(const CVector&)> SFastCall VectorMeasure()
{
    halvane_vector_measure entry = &Detail::UnaryMeasure<Measure>;
    return Detail::Make(kVectorMeasure, entry, 1);
}

template <float (*Measure)(const CVector&, const CVector&)> SFastCall VectorMeasure()
{
    halvane_vector_measure entry = &Detail::BinaryMeasure<Measure>;
    return Detail::Make(kVectorMeasure, entry, 2);
}

} // namespace ScriptFastCalls
