// The C functions that the fast wrappers of the value classes' component
// setters, IMisc's vector arithmetic and IApp:getTime call through the FFI
// (ScriptFastCalls.h).

#include "core/app/Application.h"
#include "core/script/ScriptManager.h"
#include "script_api/core/ColorScript.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/core/VectorScript.h"

#include <cstdint>

using ScriptFastCalls::kBinding;
using ScriptFastCalls::kDone;
using ScriptFastCalls::ValueOf;
using ValueScript::kColorClass;
using ValueScript::kVectorClass;

// As the binding's `set`: the components in place, then the store rule.
extern "C" int32_t halvane_color_set(void* block, double r, double g, double b, double a) noexcept
{
    // ValueOf answers null unless the block carries the colour class's tag and the size of its
    // value object, so any other block falls back to the binding.
    CColor* self = ValueOf<CColor>(block, kColorClass);
    if (self == nullptr)
        return kBinding;
    // A copy takes the new components and goes through CColorScript::Store before it is written
    // back, so the object only ever holds what the store rule returns.
    CColor value = *self;
    value.r = static_cast<float>(r);
    value.g = static_cast<float>(g);
    value.b = static_cast<float>(b);
    value.a = static_cast<float>(a);
    *self = CColorScript::Store(value);
    return kDone;
}

// Combines vectors by code (0 sum, 1 difference, 2 cross product, 3 normalised a) and writes the
// result into out, which must itself be a vector object.
extern "C" int32_t halvane_vector_combine(int32_t operation, void* out, const void* a, const void* b) noexcept
{
    CVector* result = ValueOf<CVector>(out, kVectorClass);
    const CVector* left = ValueOf<CVector>(a, kVectorClass);
    // Normalising reads one vector, so right aliases left and b is not checked for code 3.
    const CVector* right = operation == 3 ? left : ValueOf<CVector>(b, kVectorClass);
    if (result == nullptr || left == nullptr || right == nullptr)
        return kBinding;
    switch (operation)
    {
    case 0:
        *result = ValueMath::Add(*left, *right);
        return kDone;
    case 1:
        *result = ValueMath::Subtract(*left, *right);
        return kDone;
    case 2:
        *result = ValueMath::CrossProduct(*left, *right);
        return kDone;
    case 3:
        *result = ValueMath::Normalise(*left);
        return kDone;
    default:
        // An unknown code leaves out untouched and lets the binding answer.
        return kBinding;
    }
}

extern "C" int32_t halvane_vector_scale(void* out, const void* a, double scalar) noexcept
{
    CVector* result = ValueOf<CVector>(out, kVectorClass);
    const CVector* vector = ValueOf<CVector>(a, kVectorClass);
    if (result == nullptr || vector == nullptr)
        return kBinding;
    *result = ValueMath::Multiply(*vector, static_cast<float>(scalar));
    return kDone;
}

// Code 0 gives a's length, 1 the distance between a and b, and any other code their dot product; a
// block that is no vector answers 0.
extern "C" float halvane_vector_measure(int32_t operation, const void* a, const void* b) noexcept
{
    const CVector* left = ValueOf<CVector>(a, kVectorClass);
    // A length needs only a, so b is ignored for code 0.
    const CVector* right = operation == 0 ? left : ValueOf<CVector>(b, kVectorClass);
    if (left == nullptr || right == nullptr)
        return 0.0f;
    switch (operation)
    {
    case 0:
        return ValueMath::Length(*left);
    case 1:
        return ValueMath::Distance(*left, *right);
    default:
        return ValueMath::DotProduct(*left, *right);
    }
}

// Milliseconds as IApp:getTime answers them; -1 without an engine object
// (the binding raises its error).
extern "C" double halvane_app_time() noexcept
{
    // Any exception becomes -1, like a missing engine, because an FFI entry point must not raise.
    try
    {
        const CScriptManager* engine = CScriptManager::GetInstance();
        const CApplication* application = engine != nullptr ? engine->GetApplication() : nullptr;
        return application != nullptr ? application->GetTime() : -1.0;
    }
    catch (...)
    {
        return -1.0;
    }
}
