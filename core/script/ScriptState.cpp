/*
 * Runs a state's script function. Run publishes the state's entry and exit around CallFunction.
 * CallFunction turns a file path into its state function, then calls it in protected mode with the
 * stored arguments. A failure goes to HandleError, which uses the state's handler, else the
 * process-wide default, else raises the error again. A stop while the program is asked to end is
 * logged through ReportStopped and is not treated as an error.
 */
#include "core/script/ScriptState.h"

#include "core/events/Multicast.h"
#include "core/foundation/Logger.h"
#include "core/foundation/PathUtilities.h"
#include "core/foundation/StringConversion.h"
#include "core/script/ScriptManager.h"
#include "core/script/lua/ErrorTrace.h"
#include "core/script/lua/LuaException.h"
#include "platform/QuitSignals.h"

#include <lua.hpp>

#include <cstdio>

using LuaPlus::LuaObject;
using LuaPlus::LuaState;

namespace
{

LuaObject& DefaultErrorHandler()
{
    static LuaObject handler;
    return handler;
}

} // namespace

CScriptState::CScriptState(const LuaObject& value, const std::wstring& name) : m_value(value), m_name(name) {}

// A nil value or handler is not stored, so the member keeps its default state.
CScriptState::CScriptState(const LuaObject& value, const LuaObject& errorHandler, const std::wstring& name)
    : m_name(name)
{
    if (!value.IsNil())
        m_value = value;
    if (!errorHandler.IsNil())
        m_errorHandler = errorHandler;
}

CScriptState::CScriptState(LuaState* state, const std::wstring& path) : m_name(path)
{
    // The value is the path as text, so CallFunction sees a string and loads the file when the
    // state runs.
    m_value.Assign(state, std::wstring_view(path));
}

void CScriptState::SetDefaultErrorHandler(const LuaObject& handler)
{
    DefaultErrorHandler() = handler;
}

void CScriptState::Run()
{
    using Misc::Multicast::CEvtState;
    using Misc::Multicast::CMulticast;
    CMulticast<CEvtState>::Publish(CEvtState{m_name, true});
    CallFunction();
    CMulticast<CEvtState>::Publish(CEvtState{m_name, false});
}

void CScriptState::CallFunction()
{
    if (m_value.IsNone())
        return;
    if (m_value.IsString())
    {
        try
        {
            // ResolveFunction replaces m_value with the found function, or leaves it reset when
            // none is found, so the IsFunction check below then skips the call.
            ResolveFunction(m_value.GetState(), m_value.GetWString());
        }
        catch (const LuaPlus::LuaException&)
        {
            // The file's chunk stopped: the program is asked to end.
            if (!Platform::CQuitSignals::Interrupting())
                throw;
            ReportStopped();
            return;
        }
    }
    if (!m_value.IsFunction())
        return;

    LuaState* state = m_value.GetState();
    lua_State* L = state->GetCState();
    // No LuaStackRestore here: a Lua error raised below must find its error
    // object on top when Lua's handler reads it, after C++ unwinding.
    const int top = lua_gettop(L);
    // Room for the function, each argument, the message handler and the result: with two
    // arguments, five slots.
    if (!lua_checkstack(L, static_cast<int>(m_arguments.size()) + 3))
        throw LuaPlus::LuaException("[CScriptState::CallFunction] Not enough stack space for the arguments");
    m_value.Push(L);
    for (const LuaObject& argument : m_arguments)
        argument.Push(L);
    // One result is asked for; on failure the error object is left on top instead, where
    // HandleError reads it at -1.
    if (LuaPlus::PCallWithTrace(L, static_cast<int>(m_arguments.size()), 1) != 0)
    {
        // Stopped because the program is asked to end: no handler runs.
        if (Platform::CQuitSignals::Interrupting())
            ReportStopped();
        else
            HandleError(state);
    }
    // Drops the result or the error object, so the stack is back to its size before the call.
    lua_settop(L, top);
}

void CScriptState::HandleError(LuaState* state)
{
    // The default is copied into the state at its first failure; a later SetDefaultErrorHandler
    // does not change a state that already took it.
    if (m_errorHandler.IsNone() && !DefaultErrorHandler().IsNone())
        m_errorHandler = DefaultErrorHandler();
    if (m_errorHandler.IsNone())
        state->Error();

    // A name is looked up among its state's globals at each failure until it is found; the
    // function found then replaces the name.
    if (m_errorHandler.IsString())
    {
        LuaState* handlerState = m_errorHandler.GetState();
        const LuaObject global = handlerState->GetGlobals().Get(m_errorHandler.GetString());
        if (global.IsFunction())
            m_errorHandler = global;
    }
    // A name that is not a global function raises the error again, as no handler does.
    if (!m_errorHandler.IsFunction())
        state->Error();

    // The handler gets the error object itself; a handler of another state
    // can only get its text.
    LuaState* handlerState = m_errorHandler.GetState();
    lua_State* H = handlerState->GetCState();
    if (!lua_checkstack(H, 3))
        state->Error();
    // Taken before the handler is pushed, while -1 is still the error object.
    const LuaObject error(state, -1);
    m_errorHandler.Push(H);
    if (handlerState == state)
        error.Push(H);
    else
        LuaPlus::PushValue(H, error.GetString());
    if (LuaPlus::PCallWithTrace(H, 1, 0) != 0)
    {
        // The handler stopped: the program is asked to end.
        if (!Platform::CQuitSignals::Interrupting())
            handlerState->Error();
        // Pops the handler's error object before logging the stop.
        lua_pop(H, 1);
        ReportStopped();
    }
}

void CScriptState::ReportStopped() const
{
    Misc::CLogger::WriteSystem(L"[CScriptState::CallFunction] Stopped, the program is asked to end: %s",
                               m_name.c_str());
}

bool CScriptState::ResolveFunction(LuaState* state, const std::wstring& path)
{
    // Cleared first, so a failed lookup leaves no function to call.
    m_value.Reset();
    CScriptManager::GetInstance()->LoadFile(state, path);
    if (m_name.empty())
        m_name = path;

    const std::string baseName =
        Misc::Text::WideToUtf8(ExtractFilenameComponents(path, false, false, true, false));
    const LuaObject globals = state->GetGlobals();
    // Searched in this order, so a global named after the file comes before OnStateRun_ with that
    // name, which comes before OnStateRun.
    const std::string names[] = {baseName, "OnStateRun_" + baseName, "OnStateRun"};
    for (const std::string& name : names)
    {
        // A script's own function: a file named after a standard function
        // ("print.lua", "load.lua") that defines none must not run that.
        LuaObject candidate = globals.Get(name);
        if (candidate.IsFunction() && !candidate.IsCFunction())
        {
            m_value = candidate;
            return true;
        }
    }
    if (m_reportMissingFunction)
    {
        // Standard output is flushed first, so the line comes after earlier output.
        std::fflush(stdout);
        std::fprintf(
            stderr, "[halvane] %s ran without a state function: no global function '%s', '%s' or '%s'\n",
            Misc::Text::WideToUtf8(path).c_str(), names[0].c_str(), names[1].c_str(), names[2].c_str());
        std::fflush(stderr);
    }
    return false;
}
