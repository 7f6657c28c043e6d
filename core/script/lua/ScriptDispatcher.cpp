/*
 * Keeps the process-wide registration listener and packs each engine function into the closure
 * that calls it. RegisterBinding copies the function pointer into a ScriptBinding. It then
 * registers the dispatcher with one block holding the binding's bytes, the qualified name and the
 * guard message, each text zero-terminated. ScriptBinding's QualifiedName and GuardMessage read
 * that layout back.
 */
#include "core/script/lua/ScriptDispatcher.h"

#include <atomic>
#include <cstring>

namespace LuaPlus
{

namespace
{
std::atomic<RegistrationListener> g_registrationListener{nullptr};
} // namespace

void SetRegistrationListener(RegistrationListener listener)
{
    g_registrationListener.store(listener);
}

RegistrationListener GetRegistrationListener()
{
    return g_registrationListener.load();
}

void RegisterBinding(LuaObject& table, const char* name, lua_CFunction dispatcher, const void* callable,
                     size_t size, std::string_view qualifiedName, MainStateTest mainStateTest,
                     std::string_view guardMessage)
{
    ScriptBinding binding{};
    if (size > sizeof binding.callable)
        throw LuaException("[ScriptDispatcher] The function of " + std::string(qualifiedName) +
                           " does not fit its binding");
    std::memcpy(binding.callable, callable, size);
    binding.state = table.GetState();
    // An unguarded function keeps no test, so DispatchBinding skips the check.
    binding.mainStateTest = guardMessage.empty() ? nullptr : mainStateTest;
    binding.nameLength = static_cast<uint32_t>(qualifiedName.size());
    if (binding.mainStateTest == nullptr && !guardMessage.empty())
        throw LuaException("[ScriptDispatcher] No main-state test for the guarded function " +
                           std::string(qualifiedName));

    // One zero byte ends each text. With "IEvents::subscribe" (nameLength 18), the guard message
    // starts 19 bytes past the name.
    constexpr std::string_view kEnd("", 1);
    table.Register(name, dispatcher,
                   {std::string_view(reinterpret_cast<const char*>(&binding), sizeof binding), qualifiedName,
                    kEnd, guardMessage, kEnd});
}

} // namespace LuaPlus
