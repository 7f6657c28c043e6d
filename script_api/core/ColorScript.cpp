/*
 * Binds the color value class's script methods on its class table: setting (also from a string),
 * reading each component by index 0 to 3, arithmetic, a zero test, equality and metamethods.
 * Several methods are also declared as fast calls under the same name as their registered helper,
 * and the helper remains the binding the fast path hands back to.
 */
#include "script_api/core/ColorScript.h"

#include "script_api/core/ScriptFastCalls.h"

using namespace ValueMath;

namespace
{

// Wraps the member test as a free function so that it can be the template argument of Query.
bool ColorIsZero(const CColor& color)
{
    return color.IsZero();
}

} // namespace

void CColorScript::RegisterMethods(CClassTable& table)
{
    table.RegisterHelper("set", &Set);
    ScriptFastCalls::Declare(table, "set", ScriptFastCalls::ValueSetter<CColorScript>());
    table.RegisterHelper("setFromString", &SetFromString);
    table.RegisterHelper("getRed", &GetComponent<0>);
    // The index passed to ValueGetter must match the one GetComponent reads: 0 red, 1 green, 2
    // blue, 3 alpha.
    ScriptFastCalls::Declare(table, "getRed", ScriptFastCalls::ValueGetter(0));
    table.RegisterHelper("getGreen", &GetComponent<1>);
    ScriptFastCalls::Declare(table, "getGreen", ScriptFastCalls::ValueGetter(1));
    table.RegisterHelper("getBlue", &GetComponent<2>);
    ScriptFastCalls::Declare(table, "getBlue", ScriptFastCalls::ValueGetter(2));
    table.RegisterHelper("getAlpha", &GetComponent<3>);
    ScriptFastCalls::Declare(table, "getAlpha", ScriptFastCalls::ValueGetter(3));
    RegisterArithmetic(table);
    table.RegisterHelper("isZero", &Query<bool, &ColorIsZero>);
    table.RegisterHelper("equal", &QueryWith<bool, &ColorEqual>);

    // Supplies multiply, divide and an equality compare built on ColorEqual; the null entries
    // leave those slots without a function.
    RegisterMetamethods(table, &MultiplyMeta<true>, &DivideMeta<true>, nullptr, &Compare<&ColorEqual>,
                        nullptr, nullptr);
}
