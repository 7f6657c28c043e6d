// The skeleton of the script reference (docs/reference.md): every function
// the script interfaces publish, with the kinds of its arguments and result
// as the binding layer knows them from the registration. Functions the
// binding layer does not describe (plain Lua C functions) show "(?)" and are
// completed by hand in the reference.
//
//     HALVANE_REFERENCE_SKELETON=1 test_script_api_core --gtest_filter=ReferenceSkeleton.*
//
// prints it. The test itself checks that every C++ type a registered
// function reads or answers has a name in the reference's words, so the
// skeleton stays whole when a new argument type comes.
#include "core/script/ScriptManager.h"
#include "core/script/ScriptState.h"
#include "core/script/lua/LuaObject.h"
#include "core/script/lua/ScriptDispatcher.h"
#include "script_api/ScriptInterfaces.h"
#include "support/LuaTestState.h"

#include <gtest/gtest.h>

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// One function as the registration listener saw it: its parameter notes in registration order and
// the type of its result, both read back by the test to build an argument list and a result kind.
struct SNote
{
    // Each note carries a type and a slot count; notes whose slot count is 0 take no script
    // argument, and the test leaves them out of the printed list and out of the check.
    std::vector<LuaPlus::ScriptParameterNote> parameters;
    const std::type_info* result = nullptr;
};

// A function-local static, because Listen is a plain function pointer with no context of its own
// to write into; SetUp clears it before each registration pass so notes from an earlier fixture
// cannot linger.
std::map<std::string, SNote>& Notes()
{
    static std::map<std::string, SNote> notes;
    return notes;
}

// Keyed by "Owner::name", the same form the test builds from a published "Owner name" line; a
// second registration under one name overwrites the first, so the last one wins.
void Listen(const std::string& qualifiedName, const std::vector<LuaPlus::ScriptParameterNote>& parameters,
            const std::type_info& result)
{
    Notes()[qualifiedName] = SNote{parameters, &result};
}

// Turns the ABI-mangled type name into the C++ spelling the rules match against; when demangling
// fails (status not 0) the raw mangled name comes back, which matches no rule, so KindOf reports
// the type as having no word.
std::string Demangle(const std::type_info& type)
{
    int status = 0;
    char* name = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : type.name();
    std::free(name);
    return text;
}

// A plain substring test, not a whole-word one: "Units" also matches inside
// "NamedOrNull<AllUnits", which is why the rule order below matters.
bool Contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The reference's word for a C++ type; empty when it has none.
std::string KindOf(const std::type_info& type)
{
    // Demangled once; every rule and every exact comparison below reads this one text.
    const std::string name = Demangle(type);
    struct SRule
    {
        const char* part;
        const char* kind;
    };
    // The first rule whose text the type's name holds.
    static const SRule rules[] = {
        {"OptionalScriptHandle<", "handle or nil"},
        {"MeshOrEntity", "mesh name or entity id"},
        {"ScriptHandle<", "handle"},
        {"NamedOrNull<AllUnits", "entity id or nil"},
        {"NamedOrAbsent<", "sound name"},
        {"Joint", "joint id"},
        {"Sound", "sound name"},
        {"ControlLookup", "control name"},
        {"Units", "entity id"},
        {"UnitParts<", "entity id"},
        {"Saturating<", "whole number"},
        {"Exact<", "whole number"},
        {"LuaPlus::Index", "index"},
        {"LuaStackTable", "table"},
        {"LuaStackFunction", "function"},
        {"LuaFunction", "function"},
        {"LuaStackObject", "value"},
        {"LuaObject", "value"},
        {"LuaPlus::ScriptPath", "string"},
        {"SaveMode", "string"},
        {"basic_string", "string"},
        {"CVector", "vector"},
        {"CColor", "color"},
        {"CRect", "rect"},
        {"CPoint", "point"},
    };
    // Order decides ties: "OptionalScriptHandle<" must come before "ScriptHandle<", which it
    // contains, or an optional handle would be named "handle"; likewise "NamedOrNull<AllUnits"
    // must come before "Units".
    for (const SRule& rule : rules)
        if (Contains(name, rule.part))
            return rule.kind;
    // Exact comparisons only after the rules, so a fundamental type is matched whole and never as
    // part of a longer template name.
    if (name == "bool")
        return "bool";
    if (name == "void")
        return "nothing";
    // The demangler spells a pointer to const char as "char const*", so that is the text compared
    // here.
    if (name == "char const*" || name == "wchar_t const*")
        return "string";
    // Plain "char" and "wchar_t" are not in this list, so an argument of either type comes out
    // empty and fails the test.
    static const char* const numbers[] = {
        "int",   "unsigned int", "long",          "unsigned long", "short",     "unsigned short",
        "float", "double",       "unsigned char", "signed char",   "long long", "unsigned long long"};
    for (const char* number : numbers)
        if (name == number)
            return "number";
    // An empty word is the test's signal of a missing rule; it is turned into a failure that names
    // the function and its demangled type.
    return std::string();
}

// Builds a script manager from the registered script interfaces alone while the listener is
// attached, so Notes() holds one entry per function the binding layer describes.
class ReferenceSkeleton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("HALVANE_MESSAGEBOX", "no", 1);
        Notes().clear();
        // Attached only around construction, where the interfaces register; registrations made
        // after it is detached are not recorded.
        LuaPlus::SetRegistrationListener(&Listen);
        engine =
            std::make_unique<CScriptManager>(CScriptManager::SComposition{{}, &RegisterScriptInterfaces});
        LuaPlus::SetRegistrationListener(nullptr);
        // Published runs scripts through this manager, so it is made the current instance;
        // TearDown clears it again after the manager is gone.
        CScriptManager::SetInstance(engine.get());
        state = engine->GetMainState();
        ASSERT_NE(state, nullptr);
    }
    void TearDown() override
    {
        // The handler is emptied before the manager is destroyed, so it no longer holds a Lua
        // value of the state that engine.reset() tears down.
        CScriptState::SetDefaultErrorHandler(LuaPlus::LuaObject());
        engine.reset();
        CScriptManager::SetInstance(nullptr);
    }

    // "table function" lines of every function the tables publish, sorted.
    std::vector<std::string> Published()
    {
        // The restore object puts the Lua stack back on return, which drops the result string
        // after its text has been copied into the lines.
        lua_State* L = state->GetCState();
        LuaPlus::LuaStackRestore restore(L);
        // A global that is not a table (an object) has its functions in its metatable; names
        // starting with "__" are metamethods and are skipped; the sort keeps each owner's lines
        // together, which the test needs to print one heading per owner.
        const std::string code = R"lua(
            local lines = {}
            for _, table in ipairs{"IApp", "IMisc", "IState", "IEvents", "IGraphics", "ISkin", "IPhysics",
                                   "ISound", "IWorld", "IKey", "IMouse", "ILog",
                                   "CPointScript", "CVectorScript", "CRectScript", "CColorScript"} do
                local functions = type(_G[table]) == "table" and _G[table] or debug.getmetatable(_G[table])
                for name, value in pairs(functions or {}) do
                    if type(value) == "function" and not name:find("^__") then
                        lines[#lines + 1] = table .. " " .. name
                    end
                end
            end
            table.sort(lines)
            return table.concat(lines, "\n")
        )lua";
        EXPECT_TRUE(CallScript(state, code, 1));
        std::vector<std::string> lines;
        // lua_tostring gives null when the top value is neither string nor number; the list then
        // stays empty, and the test's size check fails.
        std::istringstream text(lua_tostring(L, -1) != nullptr ? lua_tostring(L, -1) : "");
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    std::unique_ptr<CScriptManager> engine;
    LuaPlus::LuaState* state = nullptr;
};

TEST_F(ReferenceSkeleton, EveryKindOfArgumentAndResultHasAName)
{
    const std::vector<std::string> published = Published();
    // Lower bounds on both sides, so a run that published or recorded almost nothing cannot pass
    // with every loop empty.
    ASSERT_GT(published.size(), 1000u);
    ASSERT_GT(Notes().size(), 900u);
    // Printing is switched on by the variable being set at all, whatever its value.
    const bool print = std::getenv("HALVANE_REFERENCE_SKELETON") != nullptr;
    std::string table;
    for (const std::string& line : published)
    {
        // Split at the first space: "IGraphics init" gives owner "IGraphics" and name "init".
        const std::string owner = line.substr(0, line.find(' '));
        const std::string name = line.substr(line.find(' ') + 1);
        // `table` remembers the previous owner, and a heading is printed only when the owner
        // changes.
        if (print && owner != table)
            std::printf("\n## %s\n\n", owner.c_str());
        table = owner;
        const auto found = Notes().find(owner + "::" + name);
        // No note means the binding layer does not describe the function; it is printed with "(?)"
        // and is not checked.
        if (found == Notes().end())
        {
            if (print)
                std::printf("- `%s(?)` -> ?\n", name.c_str());
            continue;
        }
        std::string arguments;
        for (const LuaPlus::ScriptParameterNote& parameter : found->second.parameters)
        {
            if (parameter.slots == 0)
                continue;
            const std::string kind = KindOf(*parameter.type);
            EXPECT_FALSE(kind.empty()) << owner << "::" << name << ": " << Demangle(*parameter.type);
            arguments += (arguments.empty() ? "" : ", ") + kind;
        }
        // A void result maps to "nothing", so a function without a result still passes.
        const std::string result = KindOf(*found->second.result);
        EXPECT_FALSE(result.empty()) << owner << "::" << name << " answers "
                                     << Demangle(*found->second.result);
        if (print)
            std::printf("- `%s(%s)` -> %s\n", name.c_str(), arguments.c_str(), result.c_str());
    }
}

} // namespace
