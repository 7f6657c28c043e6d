/*
 * Wraps a Lua callback as a subscriber to the engine's multicast channels, so that each delivered
 * event becomes a protected script call. Create resolves the callback, and the constructor
 * registers the handler under a handle in the handle registry and in the live map.
 * CManagedSubscriber<K>::Dispatch forwards each event to the matching Deliver specialization,
 * which filters it and builds that channel's arguments for Call. Call pushes the arguments, the
 * user data and the handled flag, then returns the script's boolean answer. setUserData must run
 * before the first delivery, or Call throws; Release ends the subscriptions, and deletion waits
 * until every running callback has returned.
 */
#include "core/script/ManagedEventHandler.h"

#include "core/app/SimulationManager.h"
#include "core/app/StateMachine.h"
#include "core/foundation/KVOError.h"
#include "core/foundation/HandleRegistry.h"
#include "core/script/lua/ErrorTrace.h"
#include "core/script/lua/ScriptCallDepth.h"

#include <map>

using LuaPlus::LuaObject;
using Misc::CHandleRegistry;
namespace Kind = Misc::Multicast::Kind;

namespace
{

// The live handlers by handle, in creation order, for ReleaseAll. Never
// destroyed: handlers may be released late in the shutdown.
std::map<uint32_t, CManagedEventHandler*>& LiveHandlers()
{
    // Allocated on the heap and never freed, so the map survives static destruction; the map is
    // keyed by handle.
    static auto* handlers = new std::map<uint32_t, CManagedEventHandler*>;
    return *handlers;
}

// A position as a fraction of the window; 0 while there is no window.
float Fraction(int32_t position, int32_t size)
{
    // For example, x 320 in a window 640 wide gives 0.5.
    return size != 0 ? static_cast<float>(position) / static_cast<float>(size) : 0.0f;
}

// The name of the state machine's running state; "" when none runs.
std::wstring RunningStateName(const Simulation::CSimulationManager* engine)
{
    const CStateMachine* machine = engine != nullptr ? engine->GetStateMachine() : nullptr;
    const CState* running = machine != nullptr ? machine->GetRunningState() : nullptr;
    return running != nullptr ? running->GetName() : std::wstring();
}

// A string is looked up as a global in the callback's own state; anything else must already be a
// function. An unknown name or a non-function value throws.
LuaObject ResolveCallback(const LuaObject& callback)
{
    LuaObject function = callback;
    if (function.IsString())
        function = function.GetState()->GetGlobals().Get(function.GetString());
    if (!function.IsFunction())
        throw Misc::Error::CKVOError(L"[CManagedEventHandler] Callback function if not found");
    return function;
}

} // namespace

CManagedEventHandler* CManagedEventHandler::Create(const LuaObject& callback)
{
    return new CManagedEventHandler(ResolveCallback(callback));
}

// The handle from the registry becomes the key in the live map, and Release removes the handler
// from both under that key.
CManagedEventHandler::CManagedEventHandler(const LuaObject& function) : m_callback(function)
{
    m_traceHandler.Assign(function.GetState(), LuaPlus::TraceMessageHandler());
    m_handle = CHandleRegistry::GetInstance().Add(this);
    LiveHandlers()[m_handle] = this;
}

CManagedEventHandler::~CManagedEventHandler() = default;

// Repeated calls do nothing because of m_released. Unsubscribing first stops further events. While
// a callback is running (m_calls above zero), the deletion is left to CCallScope.
void CManagedEventHandler::Release(CManagedEventHandler* handler)
{
    if (handler == nullptr || handler->m_released)
        return;
    handler->unsubscribe();
    handler->m_released = true;
    LiveHandlers().erase(handler->m_handle);
    CHandleRegistry::GetInstance().Remove(handler->m_handle);
    if (handler->m_calls == 0)
        delete handler;
}

// Every handler in the map is still unreleased, and each Release erases its own entry, so the loop
// always ends.
void CManagedEventHandler::ReleaseAll()
{
    auto& handlers = LiveHandlers();
    while (!handlers.empty())
        Release(handlers.begin()->second);
}

CManagedEventHandler* CManagedEventHandler::FromHandle(double handle)
{
    return CHandleRegistry::GetInstance().Get<CManagedEventHandler>(handle);
}

// Released handlers whose deletion still waits on a running callback are already out of the map
// and are not counted.
size_t CManagedEventHandler::GetCount()
{
    return LiveHandlers().size();
}

// A value with no state is accepted. A value from another state is refused because Call pushes the
// user data on the callback's main thread.
void CManagedEventHandler::setUserData(const LuaObject& value)
{
    const LuaPlus::LuaState* state = value.GetState();
    if (state != nullptr && state != m_callback.GetState())
        throw Misc::Error::CKVOError(
            L"[CManagedEventHandler::setUserData] The value belongs to another script state");
    m_userData = value;
}

LuaObject CManagedEventHandler::getUserData() const
{
    if (!m_userData)
        throw Misc::Error::CKVOError(L"[CManagedEventHandler::getUserData] User data not defined.");
    return *m_userData;
}

// now starts the first period; a period of 0 makes every tick due.
void CManagedEventHandler::setTickPeriod(uint32_t period, bool singleShot, uint32_t now)
{
    m_tickPeriod = period;
    m_singleShot = singleShot;
    m_periodStart = now;
}

void CManagedEventHandler::setEventFilter(const std::string& name)
{
    m_filter = name;
}

// Keeps the handler alive while its callback runs: a Release meanwhile
// leaves the deletion to the end of the outermost call.
class CManagedEventHandler::CCallScope
{
public:
    // Nested calls, such as a callback that triggers another event for the same handler, raise the
    // count further; only the outermost scope can delete.
    explicit CCallScope(CManagedEventHandler& handler) : m_handler(handler) { ++m_handler.m_calls; }
    ~CCallScope()
    {
        if (--m_handler.m_calls == 0 && m_handler.m_released)
            delete &m_handler;
    }
    CCallScope(const CCallScope&) = delete;
    CCallScope& operator=(const CCallScope&) = delete;

private:
    CManagedEventHandler& m_handler;
};

template <class... Args> bool CManagedEventHandler::Call(bool handled, const Args&... args)
{
    // Checked before anything is pushed, so a missing user data leaves the stack untouched.
    if (!m_userData)
        throw Misc::Error::CKVOError(L"[CManagedEventHandler::getUserData] User data not defined.");
    // The callback and the user data (both of this state, see setUserData)
    // are pushed straight from their references. The handler is not touched
    // once the script has started.
    lua_State* L = m_callback.GetMainThread();
    // The channel's arguments plus the user data and the handled flag; a key event gives 4 + 2 =
    // 6.
    constexpr int kArguments = static_cast<int>(sizeof...(Args)) + 2;
    // The message handler, the callback and its arguments.
    if (!lua_checkstack(L, kArguments + 2))
        throw LuaPlus::LuaException("[CManagedEventHandler] Not enough stack space for the call");
    const CCallScope scope(*this);
    m_traceHandler.Push(L);
    // Every exit path uses settop(handler - 1) to put the stack back exactly as it was before the
    // handler was pushed.
    const int handler = lua_gettop(L);
    try
    {
        m_callback.Push(L);
        (LuaPlus::PushValue(L, args), ...);
    }
    catch (const std::exception&)
    {
        // Text that could not be converted: nothing stays on the stack.
        lua_settop(L, handler - 1);
        throw;
    }
    m_userData->Push(L);
    lua_pushboolean(L, handled ? 1 : 0);
    // The trace handler at index handler builds the error text; one result is kept.
    if (LuaPlus::BoundedPCall(L, kArguments, 1, handler) != 0)
    {
        // The text is taken before the stack is reset, because resetting would drop the message.
        LuaPlus::LuaException error(LuaPlus::GetErrorText(L, -1));
        lua_settop(L, handler - 1);
        throw error;
    }
    // A nil or false first result, or none, gives false.
    const bool result = lua_toboolean(L, -1) != 0;
    lua_settop(L, handler - 1);
    return result;
}

// The arguments of each channel, before the user data and handled.

template <> bool CManagedEventHandler::Deliver<Kind::Log>(const Misc::Multicast::CEvtLog& event, bool handled)
{
    return Call(handled, event.message, event.level);
}

template <>
bool CManagedEventHandler::Deliver<Kind::Close>(const Simulation::Multicast::CEvtQuit&, bool handled)
{
    return Call(handled);
}

template <>
bool CManagedEventHandler::Deliver<Kind::State>(const Misc::Multicast::CEvtState& event, bool handled)
{
    return Call(handled, event.name, event.entering);
}

template <>
bool CManagedEventHandler::Deliver<Kind::Tick>(const Simulation::Multicast::CEvtTick& event, bool handled)
{
    // Elapsed time with wrap-around; a tick older than the period's start
    // (the period was restarted during this publication) is not due.
    const uint32_t elapsed = event.time - m_periodStart;
    // Example: with the period starting at 1000 and a period of 500, time 1200 gives 200, which is
    // not due, and 1600 gives 600, which is due. Time 900 wraps to 0xFFFFFF9C, at or above
    // 0x80000000, so it is not due either.
    if (m_tickPeriod != 0 && (elapsed >= 0x80000000u || elapsed < m_tickPeriod))
        return false;
    // The old start goes to the script as the second argument.
    const uint32_t previousStart = m_periodStart;
    m_periodStart = event.time;
    // The unsubscription happens before the call, so a single-shot handler ends even when its
    // callback throws.
    if (m_singleShot)
        Misc::Multicast::CMulticastOf<Kind::Tick>::Unsubscribe(Base<Kind::Tick>());
    return Call(handled, event.time, previousStart, nullptr);
}

template <>
bool CManagedEventHandler::Deliver<Kind::Run>(const Simulation::Multicast::CEvtStartStop& event, bool handled)
{
    return Call(handled, RunningStateName(event.engine), event.starting);
}

template <> bool CManagedEventHandler::Deliver<Kind::Gui>(const CGuiEvent& event, bool handled)
{
    // The GUI's own elements are not the scripts' business.
    constexpr std::wstring_view kInternal = L"__GuiInternal__";
    // Any element whose name contains the marker anywhere is skipped, and no call is made.
    if (event.elementName.find(kInternal) != std::wstring::npos)
        return false;
    return Call(handled, event.elementName, event.type);
}

template <>
bool CManagedEventHandler::Deliver<Kind::Key>(const Graphics::Multicast::CEvtGraphicsKeyEvent& event,
                                              bool handled)
{
    return Call(handled, event.keyCode, event.pressed, event.control, event.shift);
}

template <>
bool CManagedEventHandler::Deliver<Kind::Mouse>(const Graphics::Multicast::CEvtGraphicsMouseEvent& event,
                                                bool handled)
{
    // Positions go out as fractions, so a click at (320, 240) in a 640 by 480 window arrives as
    // (0.5, 0.5).
    return Call(handled, event.type, Fraction(event.x, event.windowWidth),
                Fraction(event.y, event.windowHeight), event.wheel);
}

template <>
bool CManagedEventHandler::Deliver<Kind::MouseButton>(
    const Graphics::Multicast::CEvtGraphicsMouseEvent& event, bool handled)
{
    // Button events take the same arguments as mouse moves.
    return Deliver<Kind::Mouse>(event, handled);
}

template <>
bool CManagedEventHandler::Deliver<Kind::TickGraphics>(const Graphics::Multicast::CEvtGraphicsTick& event,
                                                       bool handled)
{
    return Call(handled, event.time, event.previousTime, event.windowActive);
}

template <> bool CManagedEventHandler::Deliver<Kind::TickPhysics>(const CEvtPhysicsTick& event, bool handled)
{
    return Call(handled, event.time, event.previousTime);
}

template <> bool CManagedEventHandler::Deliver<Kind::CameraChange>(const CEvtEntityPair& event, bool handled)
{
    return Call(handled, event.nameA, event.nameB);
}

template <> bool CManagedEventHandler::Deliver<Kind::AnimationComplete>(const CEvtEntity& event, bool handled)
{
    return Call(handled, event.id);
}

// These channels pass only the user data and the handled flag.
#define HALVANE_DELIVER_NOTHING(kind)                                                                        \
    template <> bool CManagedEventHandler::Deliver<Kind::kind>(const Kind::kind::Event&, bool handled)       \
    {                                                                                                        \
        return Call(handled);                                                                                \
    }
HALVANE_DELIVER_NOTHING(DrawPreScene)
HALVANE_DELIVER_NOTHING(DrawPostScene)
HALVANE_DELIVER_NOTHING(DrawPreGui)
HALVANE_DELIVER_NOTHING(DrawPostGui)
#undef HALVANE_DELIVER_NOTHING

template <>
bool CManagedEventHandler::Deliver<Kind::Activated>(const CEvtEntityActivated& event, bool handled)
{
    // Entities that PassesEntity rejects return false and run no script.
    if (!PassesEntity(event.id))
        return false;
    return Call(handled, event.id, event.activated);
}

template <> bool CManagedEventHandler::Deliver<Kind::LeaveWorld>(const CEvtEntity& event, bool handled)
{
    if (!PassesEntity(event.id))
        return false;
    return Call(handled, event.id);
}

// A filtered collision handler always gets its own entity first.
template <>
bool CManagedEventHandler::Deliver<Kind::CollisionEnter>(const CEvtEntityPair& event, bool handled)
{
    // Example: with the filter "door", the pair (wall, door) is delivered as (door, wall); a pair
    // with neither name returns false.
    if (m_filter.empty() || m_filter == event.nameA)
        return Call(handled, event.nameA, event.nameB);
    if (m_filter == event.nameB)
        return Call(handled, event.nameB, event.nameA);
    return false;
}

template <> bool CManagedEventHandler::Deliver<Kind::CollisionExit>(const CEvtEntityPair& event, bool handled)
{
    // Exits follow the same filter and argument order as enters.
    return Deliver<Kind::CollisionEnter>(event, handled);
}

// Every world channel passes the world path as its only argument.
#define HALVANE_DELIVER_WORLD(kind)                                                                          \
    template <> bool CManagedEventHandler::Deliver<Kind::kind>(const CEvtWorld& event, bool handled)         \
    {                                                                                                        \
        return Call(handled, event.path);                                                                    \
    }
HALVANE_DELIVER_WORLD(WorldSave)
HALVANE_DELIVER_WORLD(WorldDataLoad)
HALVANE_DELIVER_WORLD(WorldGraphicsLoad)
HALVANE_DELIVER_WORLD(WorldPhysicsLoad)
HALVANE_DELIVER_WORLD(WorldSoundLoad)
HALVANE_DELIVER_WORLD(WorldLoad)
HALVANE_DELIVER_WORLD(WorldUnload)
#undef HALVANE_DELIVER_WORLD

// The name filter always applies: an empty filter passes only events with
// an empty name.
template <> bool CManagedEventHandler::Deliver<Kind::UserEvent>(const CEvtUser& event, bool handled)
{
    if (event.name != m_filter)
        return false;
    // With no arguments, a null value fills the argument slot, so the script sees the same
    // argument count either way.
    if (event.args == nullptr)
        return Call(handled, nullptr);
    return Call(handled, *event.args);
}

namespace ManagedEvents
{

// The static_cast holds only because CManagedEventHandler derives from each CManagedSubscriber<K>.
template <class K> bool CManagedSubscriber<K>::Dispatch(const Event& event, bool handled)
{
    return static_cast<CManagedEventHandler*>(this)->template Deliver<K>(event, handled);
}

// Instantiates Dispatch for each kind that HALVANE_EVENT_KINDS lists, so a kind without a Deliver
// specialization fails to link.
#define HALVANE_DEFINE_MANAGED_SUBSCRIBER(kind) template class CManagedSubscriber<Kind::kind>;
HALVANE_EVENT_KINDS(HALVANE_DEFINE_MANAGED_SUBSCRIBER)
#undef HALVANE_DEFINE_MANAGED_SUBSCRIBER

} // namespace ManagedEvents
