/*
 * Script bindings for a three-component vector: a cross-product method, a multiplication
 * metamethod that returns the cross product when both operands are vectors and otherwise falls
 * back to the shared multiply, and the registration of the helpers and metamethods. The component
 * getters and the setter are each registered twice under one name, as an ordinary helper and as a
 * fast-call declaration.
 */
#include "script_api/core/VectorScript.h"

#include "script_api/core/ScriptFastCalls.h"

using namespace ValueMath;

// A new vector: the object x other.
int CVectorScript::CrossProduct(lua_State* L)
{
    return Guard(L,
                 [L]
                 {
                     const CVector& self = This(L);
                     Push<InMethod>(L, ValueMath::CrossProduct(self, Read(L, 2)));
                     return 1;
                 });
}

// By a vector: the cross product left x right; otherwise as for points.
int CVectorScript::Multiply(lua_State* L)
{
    const CVector* left = ToValue(L, 1);
    // The right operand is read only when the left one is a vector, so `v * 2` and `2 * v` both
    // leave right null and take the fallback.
    const CVector* right = left ? ToValue(L, 2) : nullptr;
    if (!right)
        return MultiplyMeta<false>(L);
    return Guard(L,
                 [L, left, right]
                 {
                     Push<InMethod>(L, ValueMath::CrossProduct(*left, *right));
                     return 1;
                 });
}

void CVectorScript::RegisterMethods(CClassTable& table)
{
    RegisterArithmetic(table);
    table.RegisterHelper("isZero", &Query<bool, &IsZero<CVector>>);
    RegisterComparisons(table);
    table.RegisterHelper("crossProduct", &CrossProduct);
    RegisterMeasures(table);
    table.RegisterHelper("getMax", &Query<float, &Max>);
    table.RegisterHelper("getMaxAbs", &Query<float, &MaxAbs>);
    table.RegisterHelper("getMin", &Query<float, &Min>);
    table.RegisterHelper("getMinAbs", &Query<float, &MinAbs>);
    table.RegisterHelper("getX", &GetComponent<0>);
    // Each fast-call declaration must use the same component index as the helper registered just
    // above it; getX pairs GetComponent<0> with ValueGetter(0).
    ScriptFastCalls::Declare(table, "getX", ScriptFastCalls::ValueGetter(0));
    table.RegisterHelper("getY", &GetComponent<1>);
    ScriptFastCalls::Declare(table, "getY", ScriptFastCalls::ValueGetter(1));
    table.RegisterHelper("getZ", &GetComponent<2>);
    ScriptFastCalls::Declare(table, "getZ", ScriptFastCalls::ValueGetter(2));
    table.RegisterHelper("set", &Set);
    ScriptFastCalls::Declare(table, "set", ScriptFastCalls::ValueSetter<CVectorScript>());
    table.RegisterHelper("setFromString", &SetFromString);

    RegisterMetamethods(table, &Multiply, &DivideMeta<true>, &DotMeta, &Compare<&Equal<CVector>>,
                        &Compare<&LessThan<CVector>>, &Compare<&LessThanEqual<CVector>>);
}
