#pragma once

// The C side of the engine's fast calls (ScriptFastCalls.h), in C: the
// build embeds this text (its preprocessor lines dropped) as the wrappers'
// declarations to the FFI, so each type and signature is written here once
// and the C++ entry points are checked against it by the compiler.
//
// Every entry point is noexcept, runs no Lua and raises no Lua error. One
// that answers int32_t answers 0 when the wrapper is to call the binding
// instead (the arguments are not what the fast way takes), 1 when it is
// done and 2 when the engine threw: the wrapper then raises what the entry
// point kept (ScriptFastCalls::KeepError).

#include <stddef.h>
#include <stdint.h>

// A value object's block as the wrappers read it: the class's tag, then
// up to four float components (the value classes' layouts; checked in
// ScriptFastCalls.cpp).
typedef struct halvane_value
{
    uint32_t tag;
    float c[4];
} halvane_value;

// The table of slots where the fast calls that name entities keep the
// entity each id named (EntitySlotTable.h), one per state. A wrapper names
// a slot by a key the table gave it for the id.
typedef struct halvane_entity_slots halvane_entity_slots;

// A new key: a slot of the table's generation, which starts anew (every id
// starts again) once each slot was given.
typedef double (*halvane_entity_claim)(halvane_entity_slots* slots);
// Whether an entity has the id: 1 yes, 0 no, -1 the binding answers.
typedef int32_t (*halvane_entity_test)(halvane_entity_slots* slots, int64_t key, const char* id, size_t size);
// A vector of the entity (or of its part) into the vector object `out`.
typedef int32_t (*halvane_entity_get)(halvane_entity_slots* slots, int64_t key, const char* id, size_t size,
                                      void* out);
// Sets a vector of the entity (or of its part) from the vector object.
typedef int32_t (*halvane_entity_set)(halvane_entity_slots* slots, int64_t key, const char* id, size_t size,
                                      const void* value);

// A new vector from one or two vector objects into `out` (b unused by an
// operation of one operand).
typedef int32_t (*halvane_vector_result)(void* out, const void* a, const void* b);
// A new vector from a vector object and a number.
typedef int32_t (*halvane_vector_scaled)(void* out, const void* a, double scalar);
// A number from one or two vector objects (b unused by a measure of one).
typedef float (*halvane_vector_measure)(const void* a, const void* b);

// A value object's components set through its class's store rule.
typedef int32_t (*halvane_value_store)(void* block, double c0, double c1, double c2, double c3);

// A clock's reading; negative when the binding answers.
typedef double (*halvane_clock)(void);
