/*
 * Fills the script class table of a rectangle and adds two methods of its own. GetCorner builds a
 * point from two of the four components, and IsPointInside tests a point read from argument 2.
 * Both run inside Guard and return one value. Components 0 to 3 are x1, y1, x2 and y2, as the
 * getter names and their fast-call declarations show.
 */
#include "script_api/core/RectScript.h"

#include "script_api/core/PointScript.h"
#include "script_api/core/ScriptFastCalls.h"

using namespace ValueMath;

// A new point from the components X and Y (indices of x1, y1, x2, y2).
template <int X, int Y> int CRectScript::GetCorner(lua_State* L)
{
    return Guard(L,
                 [L]
                 {
                     const CRect& self = This(L);
                     // The result is pushed as a new point object. For getUpperRightPoint (X=2,
                     // Y=1), the rect (10, 20, 30, 40) gives the point (30, 20).
                     CPointScript::Push<InMethod>(L, CPoint(At(self, X), At(self, Y)));
                     return 1;
                 });
}

int CRectScript::IsPointInside(lua_State* L)
{
    return Guard(L,
                 [L]
                 {
                     const CRect& self = This(L);
                     // Argument 1 is the rectangle itself, so the point comes from stack slot 2,
                     // and the test result is pushed as a Lua boolean.
                     lua_pushboolean(L, RectIsPointInside(self, CPointScript::Read(L, 2)) ? 1 : 0);
                     return 1;
                 });
}

void CRectScript::RegisterMethods(CClassTable& table)
{
    table.RegisterHelper("set", &Set);
    ScriptFastCalls::Declare(table, "set", ScriptFastCalls::ValueSetter<CRectScript>());
    table.RegisterHelper("setFromString", &SetFromString);
    table.RegisterHelper("getX1", &GetComponent<0>);
    ScriptFastCalls::Declare(table, "getX1", ScriptFastCalls::ValueGetter(0));
    table.RegisterHelper("getY1", &GetComponent<1>);
    ScriptFastCalls::Declare(table, "getY1", ScriptFastCalls::ValueGetter(1));
    table.RegisterHelper("getX2", &GetComponent<2>);
    ScriptFastCalls::Declare(table, "getX2", ScriptFastCalls::ValueGetter(2));
    table.RegisterHelper("getY2", &GetComponent<3>);
    ScriptFastCalls::Declare(table, "getY2", ScriptFastCalls::ValueGetter(3));
    // Each corner pairs x1 or x2 with y1 or y2: upper uses y1 and lower uses y2, while left uses
    // x1 and right uses x2.
    table.RegisterHelper("getUpperLeftPoint", &GetCorner<0, 1>);
    table.RegisterHelper("getUpperRightPoint", &GetCorner<2, 1>);
    table.RegisterHelper("getLowerLeftPoint", &GetCorner<0, 3>);
    table.RegisterHelper("getLowerRightPoint", &GetCorner<2, 3>);
    table.RegisterHelper("getWidth", &Query<float, &RectWidth>);
    table.RegisterHelper("getHeight", &Query<float, &RectHeight>);
    RegisterArithmetic(table);
    table.RegisterHelper("isZero", &Query<bool, &IsZero<CRect>>);
    table.RegisterHelper("intersect", &QueryWith<bool, &RectIntersect>);
    table.RegisterHelper("lessThan", &QueryWith<bool, &RectLessThan>);
    // greaterThan and greaterThanEqual have their own tests rather than negated less-than ones.
    // The ordering metamethods below take only RectLessThan and RectLessThanEqual.
    table.RegisterHelper("greaterThan", &QueryWith<bool, &RectGreaterThanUpperLeft>);
    table.RegisterHelper("lessThanEqual", &QueryWith<bool, &RectLessThanEqual>);
    table.RegisterHelper("greaterThanEqual", &QueryWith<bool, &RectGreaterThanEqualUpperLeft>);
    table.RegisterHelper("equal", &QueryWith<bool, &Equal<CRect>>);
    table.RegisterHelper("isPointInside", &IsPointInside);
    table.RegisterHelper("abs", &InPlaceUnary<&Abs<CRect>>);

    // Unlike the point class, the third slot is nullptr, so no metamethod is given there.
    RegisterMetamethods(table, &MultiplyMeta<true>, &DivideMeta<true>, nullptr, &Compare<&Equal<CRect>>,
                        &Compare<&RectLessThan>, &Compare<&RectLessThanEqual>);
}
