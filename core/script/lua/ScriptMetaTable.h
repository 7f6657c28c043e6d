#pragma once

#include "core/script/lua/LuaObject.h"
#include "core/script/lua/LuaState.h"
#include "core/script/lua/ScriptDispatcher.h"

#include <lua.hpp>

#include <string>
#include <type_traits>

// Builds the function table of one script interface or value class on a
// state. The usual sequence for an interface (script_api's
// PublishScriptInterface does it): construct (no name), SetScriptName,
// register every function, SetGlobalObject, Seal.
class CScriptMetaTable
{
public:
    // A fresh table; with a name, the global table of that name (made and
    // stored as that global when there is none). Field "__index" is the table
    // itself.
    explicit CScriptMetaTable(LuaPlus::LuaState* state, const char* name = nullptr);

    // The name scripts know the table by ("IEvents"): its functions are
    // "IEvents::subscribe" in their messages. The global name by default.
    void SetScriptName(const char* name) { m_scriptName = name ? name : ""; }
    // Tells the main state's main thread for kMainStateOnly functions.
    void SetMainStateTest(LuaPlus::MainStateTest test) { m_mainStateTest = test; }
    // Flags given to every function registered from now on. A guard asked
    // for here names the table in its message ("[IEvents] Can only be called
    // from the main Lua state."); one asked for by a function names the
    // function ("[IApp::run] ...").
    void SetDefaultFlags(unsigned flags) { m_defaultFlags = flags; }

    // An engine function, called through the dispatcher of its signature:
    //
    //     table.RegisterHelper("getName", &getName);
    //     table.RegisterHelper("run", &run, LuaPlus::kMainStateOnly);
    template <typename R, typename... Args>
    void RegisterHelper(const char* name, R (*function)(LuaPlus::LuaState*, Args...),
                        unsigned flags = LuaPlus::kNoFlags)
    {
        const std::string& qualifiedName = Qualify(name);
        ++m_functionCount;
        LuaPlus::RegisterFunction(m_table, name, function, qualifiedName, m_mainStateTest,
                                  GuardMessage(qualifiedName, flags));
    }
    // A plain C function (metamethods); it must guard itself (CallGuarded).
    void RegisterHelper(const char* name, lua_CFunction function)
    {
        m_table.Register(name, function);
        ++m_functionCount;
    }

    // A method of an engine object, with no function of its own: Target is
    // the parameter type that gives the object (a Resolved, ScriptResolved.h,
    // or a handle); Args are the types the method's first arguments are read
    // as, the rest are read as the method's own parameter types.
    //
    //     table.RegisterMethod<PhysicalPart>("setEntityMass", &CPhysicalEntity::SetMass);
    //     table.RegisterMethod<TheGui, Control>("setControlVisible", &CGuiManager::SetElementVisible);
    template <typename Target, typename... Args, typename Method>
    void RegisterMethod(const char* name, Method method, unsigned flags = LuaPlus::kNoFlags)
    {
        using Traits = LuaPlus::ScriptMethodTraits<Method>;
        static_assert(sizeof...(Args) <= Traits::kArity,
                      "more argument types than the method has parameters");
        using Arguments =
            typename LuaPlus::ScriptMethodArguments<LuaPlus::ScriptTypeList<Args...>,
                                                    typename Traits::Parameters, sizeof...(Args)>::Type;
        BindMethod<Target, Arguments, LuaPlus::ScriptMethodAnswer::Result>(name, method, flags);
    }

    // A getter of an engine object that hands its value out through its
    // last parameter, a non-const reference ("void GetVelocity(CVector&)",
    // "bool GetInt(const std::wstring& key, int32_t& value)"): the call
    // answers that value, as a row of RegisterMethod answers a result.
    // Target and Args as for RegisterMethod, for the parameters before it.
    //
    //     table.RegisterOutGetter<PhysicalPart>("getEntityVelocity", &CPhysicalEntity::GetVelocity);
    template <typename Target, typename... Args, typename Method>
    void RegisterOutGetter(const char* name, Method method, unsigned flags = LuaPlus::kNoFlags)
    {
        using Traits = LuaPlus::ScriptMethodTraits<Method>;
        using LastParameter = typename Traits::LastParameter;
        static_assert(std::is_lvalue_reference_v<LastParameter> &&
                          !std::is_const_v<std::remove_reference_t<LastParameter>>,
                      "an out-parameter getter's last parameter is a non-const reference");
        static_assert(sizeof...(Args) < Traits::kArity,
                      "more argument types than the getter has parameters before its value");
        using Arguments = typename LuaPlus::ScriptMethodArguments<
            LuaPlus::ScriptTypeList<Args...>,
            typename LuaPlus::ScriptDropLast<typename Traits::Parameters>::Type, sizeof...(Args)>::Type;
        BindMethod<Target, Arguments, LuaPlus::ScriptMethodAnswer::OutParameter>(name, method, flags);
    }

    // Publishes a userdata boxing the pointer, with this table as its
    // metatable, as the global of the given name.
    void SetGlobalObject(void* object, const char* name);
    // Field "__metatable" = "Metatable is readonly": getmetatable on an
    // object of the table yields that text and setmetatable fails.
    void Seal();

    LuaPlus::LuaObject& GetTable() { return m_table; }
    LuaPlus::LuaState* GetState() const { return m_state; }
    const std::string& GetName() const { return m_name; }
    // Functions registered so far (a size hint for a copy of the table).
    int GetFunctionCount() const { return m_functionCount; }

    // "Name::function", or the function's name alone for a table with no
    // script name. Built in a buffer kept across registrations (an
    // interface registers hundreds at start-up); valid until the next call.
    const std::string& Qualify(const char* name);

private:
    // The main-state guard's message for a function with these flags; empty
    // for a function without the guard. Valid until the next call.
    const std::string& GuardMessage(const std::string& qualifiedName, unsigned flags);

    // A method row, answering as Answer says (RegisterMethod, RegisterOutGetter).
    template <typename Target, typename Arguments, LuaPlus::ScriptMethodAnswer Answer, typename Method>
    void BindMethod(const char* name, Method method, unsigned flags)
    {
        const std::string& qualifiedName = Qualify(name);
        ++m_functionCount;
        LuaPlus::RegisterMethodBinding<Target, Arguments, Answer>(
            m_table, name, method, qualifiedName, m_mainStateTest, GuardMessage(qualifiedName, flags));
    }

    LuaPlus::LuaObject m_table;
    LuaPlus::LuaState* m_state;
    std::string m_name;
    std::string m_scriptName;
    std::string m_qualifiedName;
    std::string m_guardMessage;
    LuaPlus::MainStateTest m_mainStateTest = nullptr;
    unsigned m_defaultFlags = LuaPlus::kNoFlags;
    int m_functionCount = 0;
};
