// ISound against the program's engine object on OpenAL Soft's null device:
// each group of functions registers exactly its names, the listener takes
// the script's argument order, and the entity functions reach the sonic
// part of a managed unit found through a lookup of the test's own.
#include "app/EngineComposition.h"
#include "core/script/ScriptManager.h"
#include "core/script/lua/ScriptMetaTable.h"
#include "script_api/core/ScriptInterface.h"
#include "script_api/world/EntityArguments.h"
#include "script_api/sound/ISoundFunctions.h"
#include "sound/SoundEngine.h"
#include "world/KindClasses.h"
#include "world/ManagedEntity.h"

#include "sound/SoundTestEngine.h"
#include "support/LuaTestState.h"
#include "support/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using Misc::World::IEntityInterface;

namespace
{

using CTestUnit = CManagedEntity<Graphics::Scene::CGraphicalUnit>;

// The entity tests add a unit under this id and splice it, wrapped in quotes, into their scripts.
const char* const kUnitId = "00000000-0000-4000-8000-0000000000a1";

// Units by id, the only entities the ISound functions find.
class CUnitLookup final : public ScriptWorld::IEntityLookup
{
public:
    // SetEntityLookup returns the lookup it replaces, and the destructor puts that one back.
    // Nested lookups therefore have to be destroyed in the reverse order of their creation.
    CUnitLookup() : m_previous(ScriptWorld::SetEntityLookup(this)) {}
    ~CUnitLookup() { ScriptWorld::SetEntityLookup(m_previous); }
    // Copying is deleted so that only one object ever restores the previous lookup.
    CUnitLookup(const CUnitLookup&) = delete;
    CUnitLookup& operator=(const CUnitLookup&) = delete;

    // The map owns each unit, so the returned reference stays valid until that id is erased or
    // added again. Adding an existing id replaces and destroys the unit stored before.
    CTestUnit& Add(const char* id)
    {
        auto unit = std::make_unique<CTestUnit>();
        unit->SetId(id);
        CTestUnit& added = *unit;
        units[id] = std::move(unit);
        return added;
    }

    // The uint32_t argument is ignored, so both lookups search by id alone.
    IEntityInterface* FindUnit(uint32_t, std::string_view id) override { return FindAnyUnit(id); }
    IEntityInterface* FindAnyUnit(std::string_view id) override
    {
        // The map's key is std::string with the default ordering, so the view is copied to search.
        // An unknown id gives nullptr, which the ISound functions report as the "Unit not found"
        // error.
        const auto found = units.find(std::string(id));
        return found != units.end() ? found->second.get() : nullptr;
    }

    std::map<std::string, std::unique_ptr<CTestUnit>> units;

private:
    ScriptWorld::IEntityLookup* m_previous;
};

// DeleteUnit is a plain Lua C function with no context of its own, so it reaches the lookup
// through this pointer, which is set in SetUp and cleared in TearDown.
CUnitLookup* g_lookup = nullptr;

// deleteUnit(id): the script deletes an entity, as IWorld's delete does.
int DeleteUnit(lua_State* L)
{
    // Erasing destroys the unit the map owns; an id not in the map erases nothing. A first
    // argument that is not a string raises a Lua error.
    g_lookup->units.erase(luaL_checkstring(L, 1));
    return 0;
}

class ISoundScript : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The engine is made the current instance before anything looks it up. Its main state is
        // where every script here runs, with the ISound and IMisc tables the scripts use.
        engine = std::make_unique<CScriptManager>(Halvane::EngineComposition());
        CScriptManager::SetInstance(engine.get());
        state = engine->GetMainState();
        sound = engine->GetPart<CSoundEngine>();
        ASSERT_NE(sound, nullptr);
        // After the engine object, whose world installs itself as the
        // lookup: the test's own takes its place.
        lookup = std::make_unique<CUnitLookup>();
        g_lookup = lookup.get();
        lua_register(state->GetCState(), "deleteUnit", &DeleteUnit);
        // One WAV file, which the script below loads three times under the names a, b and c.
        folder.Write("tone.wav", MonoWave(22050, 44100));
        // Run returns an empty string only when the script raised no error. text(v) formats a
        // vector as "%g %g %g" and returns nil for nil, so text(V(1, 2, 3)) is "1 2 3". Each load
        // must return the name it was given.
        ASSERT_EQ(Run("assert(ISound:init('', 100, false))\n"
                      "V = function(x, y, z) return IMisc:vectorCreate(x, y, z) end\n"
                      "text = function(v) return v and string.format('%g %g %g', v:getX(), v:getY(), "
                      "v:getZ()) end\n"
                      "for _, name in ipairs({'a', 'b', 'c'}) do\n"
                      "  assert(ISound:load(name, '" +
                      folder.Path().string() +
                      "/tone.wav', false, 1, 0) == name)\n"
                      "end"),
                  "");
    }
    // Teardown is the reverse of setup: the global is cleared first, then the lookup restores the
    // world's own while the engine still exists, and only then does the engine go.
    void TearDown() override
    {
        g_lookup = nullptr;
        lookup.reset();
        engine.reset();
        CScriptManager::SetInstance(nullptr);
    }

    // Run gives the error text, or an empty string on success. Eval prepends "return" and takes
    // the first result as a string.
    std::string Run(const std::string& code) { return RunScript(state, code); }
    std::string Eval(const std::string& code) { return EvalScript(state, "return " + code).GetString(); }

    // Members are destroyed in reverse order, so the folder and its file outlive the engine.
    CTestFolder folder;
    std::unique_ptr<CScriptManager> engine;
    std::unique_ptr<CUnitLookup> lookup;
    LuaPlus::LuaState* state = nullptr;
    CSoundEngine* sound = nullptr;
};

// The names a group registers on a table of its own, sorted.
std::string GroupNames(LuaPlus::LuaState* state, ScriptFunctionGroup group)
{
    // Registering the group on a fresh table means only that group's names appear. The walk keeps
    // keys whose values are functions, then sorts them and puts a space after each name, the same
    // format Sorted produces.
    CScriptMetaTable table(state);
    group(table);
    std::vector<std::string> names;
    lua_State* L = state->GetCState();
    LuaPlus::LuaStackRestore restore(L);
    LuaPlus::PushValue(L, table.GetTable());
    lua_pushnil(L);
    // lua_next pops the key and pushes the next key and value. Popping only the value leaves the
    // key on the stack for the next step.
    while (lua_next(L, -2) != 0)
    {
        if (lua_isfunction(L, -1))
            names.push_back(lua_tostring(L, -2));
        lua_pop(L, 1);
    }
    std::sort(names.begin(), names.end());
    std::ostringstream joined;
    for (const std::string& name : names)
        joined << name << ' ';
    return joined.str();
}

std::string Sorted(const std::string& names)
{
    std::istringstream words(names);
    // The stream iterator splits on any whitespace, so line breaks and extra spaces in a list do
    // not matter; "b a" becomes "a b ".
    std::vector<std::string> list{std::istream_iterator<std::string>(words), {}};
    std::sort(list.begin(), list.end());
    std::ostringstream joined;
    for (const std::string& name : list)
        joined << name << ' ';
    return joined.str();
}

} // namespace

TEST_F(ISoundScript, EachGroupRegistersExactlyItsPartOfTheDocumentedList)
{
    // The groups in the order ISound registers them, and the names of each
    // in the order scripts know them by.
    const std::vector<std::pair<ScriptFunctionGroup, const char*>> groups = {
        {&RegisterISoundEngineFunctions,
         "init destroy isInitialised lock setDesiredFrameRate getDesiredFrameRate getTotalFrames "
         "getTotalProcessingTime getAveProcessingTime enableFrameCounter isFrameCounterEnabled"},
        {&RegisterISoundDriverFunctions,
         "getCurrentDriverName getNumberOfSoundDrivers getSoundDriverName getSoundDriverVersionMajor "
         "getSoundDriverVersionMinor getSoundDriverMaxSources getSoundDriverDefault querySoundDriverFeature "
         "forEachSoundDriver"},
        {&RegisterISoundListenerFunctions,
         "getGlobalVolume setGlobalVolume getDistanceModel setDistanceModel getSpeedOfSound setSpeedOfSound "
         "getDopplerFactor setDopplerFactor setListenerPosition enableAutoManagedCamera "
         "getAutoManagedCamera"},
        {&RegisterISoundSoundFunctions,
         "getNumberOfSounds mapSoundExtension load soundExists getSoundFilename isStreamMode play stop "
         "rewind "
         "pause isPlaying isPaused isStopped unload unloadAll getVolume setVolume getPitch setPitch "
         "isLooping "
         "setLooping getMaxDistance setMaxDistance getReferenceDistance setReferenceDistance "
         "getRolloffFactor "
         "setRolloffFactor getPosition setPosition setVelocity getDirection setDirection "
         "getDirectionConeAngleInner getDirectionConeAngleOuter getDirectionConeVolumeOuter "
         "setDirectionConeAngleParams getPlayPosition setPlayPosition forEachSound"},
        {&RegisterISoundEntityFunctions,
         "attachEntitySound detachEntitySound detachAllEntitySounds refreshEntity getNumberOfEntitySounds "
         "forEachEntitySound"},
    };
    // Each name is followed by exactly one space, so counting spaces counts names. The groups hold
    // 11, 9, 11, 39 and 6 names, 76 in all.
    size_t total = 0;
    for (const auto& [group, names] : groups)
    {
        const std::string expected = Sorted(names);
        EXPECT_EQ(GroupNames(state, group), expected);
        // The total is taken from the expected lists, so 76 checks the lists themselves, while the
        // EXPECT above checks what each group registers.
        total += static_cast<size_t>(std::count(expected.begin(), expected.end(), ' '));
    }
    EXPECT_EQ(total, 76u);
}

TEST_F(ISoundScript, ListenerTakesPositionVelocityLookAtAndUpInThatOrder)
{
    sound->EnableAutoManagedCamera(false);
    // The four vectors are all different, so swapping any two arguments in the binding makes one
    // of the checks below fail. ListenerOf reads the engine's listener back.
    ASSERT_EQ(Run("ISound:setListenerPosition(V(1, 2, 3), V(4, 5, 6), V(7, 8, 9), V(0, 0.5, -1))"), "");
    const SListener listener = ListenerOf(*sound);
    EXPECT_TRUE(SameVector(listener.position, CVector(1, 2, 3)));
    EXPECT_TRUE(SameVector(listener.velocity, CVector(4, 5, 6)));
    EXPECT_TRUE(SameVector(listener.at, CVector(7, 8, 9))); // a direction, passed as it is
    EXPECT_TRUE(SameVector(listener.up, CVector(0, 0.5f, -1)));
}

TEST_F(ISoundScript, AnUnknownEntityIdIsTheGroupsNotFoundError)
{
    for (const char* call :
         {"attachEntitySound('nope', 'a')", "detachEntitySound('nope', 'a')", "detachAllEntitySounds('nope')",
          "refreshEntity('nope')", "getNumberOfEntitySounds('nope')", "forEachEntitySound('nope', print)"})
        EXPECT_EQ(Run(std::string("ISound:") + call),
                  "test:1: [CWorldMapGroup::GetUnit] Unit not found [nope]")
            << call;
}

TEST_F(ISoundScript, EntitySoundsFollowTheUnitAndItsNames)
{
    CTestUnit& unit = lookup->Add(kUnitId);
    unit.SetPosition(CVector(1, 2, 3));
    const std::string id = std::string("'") + kUnitId + "'";
    // Not attached to the sound engine yet: nothing attaches.
    EXPECT_EQ(Eval("tostring(ISound:attachEntitySound(" + id + ", 'a'))"), "false");
    // Only once the unit's sonic part has been given to the engine do attaches succeed; before
    // that, attachEntitySound answers false.
    sound->AddEntity(unit.GetSonicPart());
    // 'a' and 'b' attach, while 'missing' was never loaded and answers false, so two names are
    // counted. Sound a sits at the unit's position, 1 2 3.
    EXPECT_EQ(Eval("table.concat({tostring(ISound:attachEntitySound(" + id +
                   ", 'a')), tostring(ISound:attachEntitySound(" + id +
                   ", 'missing')), tostring(ISound:attachEntitySound(" + id +
                   ", 'b')), ISound:getNumberOfEntitySounds(" + id +
                   "), text(ISound:getPosition('a'))}, '|')"),
              "true|false|true|2|1 2 3");

    // The unit moves: so do its sounds.
    unit.SetPosition(CVector(-4, 5, 6.5f));
    // Both attached sounds report the unit's new position, and %g prints 6.5 without trailing
    // zeros.
    EXPECT_EQ(Eval("text(ISound:getPosition('a')) .. '|' .. text(ISound:getPosition('b'))"),
              "-4 5 6.5|-4 5 6.5");

    // refreshEntity drops the names of sounds unloaded since; detach
    // answers whether the name was there.
    EXPECT_EQ(Eval("table.concat({ISound:unload('b') or '', ISound:getNumberOfEntitySounds(" + id +
                   "), ISound:refreshEntity(" + id + ") or '', ISound:getNumberOfEntitySounds(" + id +
                   "), tostring(ISound:detachEntitySound(" + id +
                   ", 'a')), tostring(ISound:detachEntitySound(" + id + ", 'a'))}, '|')"),
              "|2||1|true|false");
    // detachAllEntitySounds ignores the extra argument, answers true and leaves no names.
    EXPECT_EQ(Eval("table.concat({tostring(ISound:attachEntitySound(" + id +
                   ", 'a')), tostring(ISound:detachAllEntitySounds(" + id +
                   ", 'ignored')), ISound:getNumberOfEntitySounds(" + id + ")}, '|')"),
              "true|true|0");
}

TEST_F(ISoundScript, EntitySoundWalksSurviveCallbacksThatDetachOrDelete)
{
    CTestUnit& unit = lookup->Add(kUnitId);
    // The unit is given to the engine at once, so every attach below can succeed.
    sound->AddEntity(unit.GetSonicPart());
    const std::string id = std::string("'") + kUnitId + "'";
    // The duplicate 'a' is stored a second time, which makes four names in attach order, as the
    // walks below see them.
    ASSERT_EQ(Run("for _, name in ipairs({'c', 'a', 'b', 'a'}) do assert(ISound:attachEntitySound(" + id +
                  ", name)) end"),
              "");
    // In their stored order, with the id and the user value; true stops.
    EXPECT_EQ(Eval("(function() local seen = {}\n"
                   "ISound:forEachEntitySound(" +
                   id +
                   ", function(entity, name, user) seen[#seen + 1] = name .. ':' .. user\n"
                   "  assert(entity == " +
                   id +
                   ") return name == 'b' end, 'u')\n"
                   "return table.concat(seen, ' ') end)()"),
              "c:u a:u b:u");
    // A callback that detaches every sound sees the names the walk began
    // with; one that deletes the entity ends nothing early either.
    EXPECT_EQ(
        Eval("(function() local seen = {}\n"
             "ISound:forEachEntitySound(" +
             id +
             ", function(entity, name) seen[#seen + 1] = name ISound:detachAllEntitySounds(entity) end)\n"
             "return table.concat(seen, ' ') .. '|' .. ISound:getNumberOfEntitySounds(" +
             id + ") end)()"),
        "c a b a|0");
    // The previous walk detached every name, so 'a' and 'b' are attached again for the error and
    // delete checks.
    ASSERT_EQ(Run("assert(ISound:attachEntitySound(" + id + ", 'a')) assert(ISound:attachEntitySound(" + id +
                  ", 'b'))"),
              "");
    // A failing callback's error reaches the caller; a callback that is no
    // function is refused.
    EXPECT_EQ(Run("ISound:forEachEntitySound(" + id + ", function() error('callback failed', 0) end)"),
              "test:1: callback failed");
    // A non-function callback fails an assertion inside the walk, and that assertion's text is the
    // error the script gets.
    EXPECT_EQ(Run("ISound:forEachEntitySound(" + id + ", 42)"),
              "test:1: Lua assertion failed:m_functionObj.IsFunction()");
    // The first callback erases the unit, yet the walk still visits both names. The second
    // deleteUnit finds nothing to erase.
    EXPECT_EQ(Eval("(function() local seen = {}\n"
                   "ISound:forEachEntitySound(" +
                   id +
                   ", function(entity, name) seen[#seen + 1] = name deleteUnit(entity) end)\n"
                   "return table.concat(seen, ' ') end)()"),
              "a b");
    EXPECT_EQ(lookup->units.count(kUnitId), 0u);
    // Once the unit is gone from the map, every entity function gives the not-found error.
    EXPECT_EQ(Run("ISound:getNumberOfEntitySounds(" + id + ")"),
              std::string("test:1: [CWorldMapGroup::GetUnit] Unit not found [") + kUnitId + "]");
}
