// An entity setter's fast call that the engine refuses raises what its
// binding raises, formatted by the same function, at the same position:
// an argument's refusal named with the function, the engine's own error as
// it is.
#include "support/JoinedEntity.h"
#include "support/ScriptApiTestState.h"

#include "core/foundation/KVOError.h"
#include "core/script/lua/ScriptArg.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "script_api/core/ScriptFastCalls.h"
#include "script_api/world/EntityArguments.h"
#include "script_api/world/EntityFastCalls.h"

#include <string>
#include <string_view>

using ScriptWorld::AnyUnit;
using ScriptWorld::IEntityInterface;

namespace
{

// Refuses every position: as an argument would ("argument"), or with an
// engine error (anything else).
class CRefusingEntity : public CKindEntity
{
public:
    // The entity is a unit kind, and its id alone decides which error SetPosition throws.
    explicit CRefusingEntity(const std::string& id) : CKindEntity(Misc::World::kTypeIdUnit, id) {}
    void SetPosition(const CVector&) override
    {
        // An argument error comes out prefixed with the script function's name, as "[ITest::place]
        // The position is refused"; the engine error passes through with its own text.
        if (std::string_view(GetId()) == "argument")
            throw LuaPlus::ScriptArgumentError("The position is refused");
        throw Misc::Error::CKVOError::Format(L"[CRefusingEntity::SetPosition] Never here"_fmt);
    }
};

class CRefusingWorld final : public ScriptWorld::IEntityLookup
{
public:
    // As a fixture member it is constructed, and so installed as the lookup, before SetUp runs,
    // and the previous lookup is restored when the fixture is destroyed.
    CRefusingWorld() : m_previous(ScriptWorld::SetEntityLookup(this)) {}
    ~CRefusingWorld() { ScriptWorld::SetEntityLookup(m_previous); }
    CRefusingWorld(const CRefusingWorld&) = delete;
    CRefusingWorld& operator=(const CRefusingWorld&) = delete;

    IEntityInterface* FindUnit(uint32_t, std::string_view id) override { return FindAnyUnit(id); }
    IEntityInterface* FindAnyUnit(std::string_view id) override
    {
        // Only the ids "argument" and "engine" resolve; any other id gives nullptr.
        if (id == "argument")
            return &m_argument;
        return id == "engine" ? &m_engine : nullptr;
    }
    // The stamp is taken once and never changes, since the two entities are never added to or
    // removed.
    uint64_t GetKeepStamp() override { return m_stamp; }

private:
    CRefusingEntity m_argument{"argument"};
    CRefusingEntity m_engine{"engine"};
    uint64_t m_stamp = ScriptWorld::NewKeepStamp();
    ScriptWorld::IEntityLookup* m_previous;
};

class FastCallErrors : public ScriptApiTestState
{
protected:
    void SetUp() override
    {
        ScriptApiTestState::SetUp();
        CScriptMetaTable table(state);
        table.SetScriptName("ITest");
        // The same name gets both the ordinary binding and the fast setter. InstallScriptFastCalls
        // then replaces ITest.place with a Lua wrapper, which is why ITest is published as a
        // global first.
        table.RegisterMethod<AnyUnit<>>("place", &IEntityInterface::SetPosition);
        ScriptFastCalls::Declare(table, "place",
                                 ScriptWorld::FastSetter<AnyUnit<>, &IEntityInterface::SetPosition>());
        table.GetTable().Push(L);
        lua_setglobal(L, "ITest");
        InstallScriptFastCalls(state);
    }

    CRefusingWorld world;
};

TEST_F(FastCallErrors, AreTheBindingsErrors)
{
    // The script finds the wrapper's "binding" upvalue and counts calls to it while the JIT is on,
    // which proves the fast call answered. It then turns the JIT off so the binding answers
    // instead, and requires the same message from both paths for each id.
    ASSERT_EQ(Run("assert(debug.getinfo(ITest.place, 'S').what == 'Lua', 'the fast call is installed')"), "");
    // The same line makes each call, with the JIT on (the fast call) and off
    // (the binding in its place).
    ASSERT_EQ(Run(R"lua(
        local function place(id) return select(2, pcall(ITest.place, ITest, id, IMisc:vectorCreate(1, 2, 3))) end
        -- The binding, counted while the JIT is on: the fast call answers.
        local wrapper, calls, at, binding = ITest.place, 0
        for i = 1, 64 do
            local name, value = debug.getupvalue(wrapper, i)
            if name == "binding" then at, binding = i, value break end
        end
        debug.setupvalue(wrapper, at, function(...) calls = calls + 1 return binding(...) end)
        local fast = { argument = place("argument"), engine = place("engine") }
        assert(calls == 0, "the binding answered")
        debug.setupvalue(wrapper, at, binding)
        jit.off()
        local bound = { argument = place("argument"), engine = place("engine") }
        jit.on()
        for id, message in pairs(bound) do
            assert(fast[id] == message, id .. ": " .. tostring(fast[id]) .. " / " .. message)
        end
        assert(bound.argument:find("[ITest::place] The position is refused", 1, true), bound.argument)
        assert(bound.engine:find("[CRefusingEntity::SetPosition] Never here", 1, true), bound.engine)
    )lua"),
              "");
}

} // namespace
