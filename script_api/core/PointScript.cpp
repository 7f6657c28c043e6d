/*
 * Fills the script class table of a point: each method is registered as a helper, and set and the
 * two getters also get a fast-call declaration. The metamethods reuse the same equality and
 * ordering tests as the compare helpers.
 */
#include "script_api/core/PointScript.h"

#include "script_api/core/ScriptFastCalls.h"

using namespace ValueMath;

void CPointScript::RegisterMethods(CClassTable& table)
{
    table.RegisterHelper("set", &Set);
    ScriptFastCalls::Declare(table, "set", ScriptFastCalls::ValueSetter<CPointScript>());
    table.RegisterHelper("setFromString", &SetFromString);
    table.RegisterHelper("getX", &GetComponent<0>);
    // The fast getter is declared with the same component index the helper reads (0 for x, 1 for
    // y), so the two stay in step.
    ScriptFastCalls::Declare(table, "getX", ScriptFastCalls::ValueGetter(0));
    table.RegisterHelper("getY", &GetComponent<1>);
    ScriptFastCalls::Declare(table, "getY", ScriptFastCalls::ValueGetter(1));
    RegisterArithmetic(table);
    table.RegisterHelper("isZero", &Query<bool, &IsZero<CPoint>>);
    RegisterComparisons(table);
    RegisterMeasures(table);
    table.RegisterHelper("abs", &InPlaceUnary<&Abs<CPoint>>);

    RegisterMetamethods(table, &MultiplyMeta<false>, &DivideMeta<false>, &DotMeta, &Compare<&Equal<CPoint>>,
                        &Compare<&LessThan<CPoint>>, &Compare<&LessThanEqual<CPoint>>);
}
