/*
 * Lets scripts subscribe Lua callbacks to the engine's multicast channels, chosen by event kind,
 * and returns a number that names the managed handler made for each callback. Later calls such as
 * setUserData, setTickPeriod and unsubscribe resolve that number through LiveScriptHandle, which
 * finds no handler once the number is stale. Other calls switch the Gui, Key and Mouse channels on
 * or off and publish user, GUI, key and mouse events from scripts. Native Tick subscribers can
 * also be put on or taken off the Tick channel by handle. RegisterIEvents publishes every function
 * under "IEvents", for the main state only.
 */
#include "script_api/core/IEvents.h"

#include "script_api/core/EngineAccess.h"

#include "core/app/Application.h"
#include "core/events/Multicast.h"
#include "core/foundation/KVOError.h"
#include "core/script/ManagedEventHandler.h"
#include "core/script/ScriptManager.h"
#include "core/script/lua/LuaObject.h"
#include "core/foundation/Pixels.h"
#include "core/script/lua/ScriptHandle.h"
#include "script_api/core/ScriptInterface.h"
#include "graphics/engine/GraphicsEngine.h"

#include <cstdint>
#include <new>
#include <string>

using LuaPlus::LiveScriptHandle;
using LuaPlus::LuaObject;
using LuaPlus::LuaStackObject;
using LuaPlus::LuaState;
using Misc::Error::CKVOError;
using Misc::Multicast::CMulticastOf;
namespace Kind = Misc::Multicast::Kind;

// Native Tick subscribers that scripts may put on the channel (in practice
// the camera module's processor) are known by their handles
// (CHandleRegistry, as CSubscriberOf<Kind::Tick>); a script cannot hand in an
// address of its own.
using TickSubscriber = Misc::Multicast::CSubscriberOf<Kind::Tick>;

namespace
{

// A new handler of the callback with its user data (nil included). Every
// function of the interface refuses other states and coroutines before it
// runs (the interface's main-state guard); the callback is checked again
// here as documented.
CManagedEventHandler* PreSubscribe(const LuaObject& callback, const LuaObject& userData)
{
    // A callback that belongs to any other state is refused with a thrown CKVOError before a
    // handler is made.
    if (callback.GetState() != GetScriptEngine().GetMainState())
        throw CKVOError(L"[Events:preSubscribe] Can only be called from the main Lua state.");
    CManagedEventHandler* handler = nullptr;
    // Only an allocation failure becomes a CKVOError; any other exception thrown by Create passes
    // through unchanged.
    try
    {
        handler = CManagedEventHandler::Create(callback);
    }
    catch (const std::bad_alloc&)
    {
        throw CKVOError(L"[Events::preSubscribe] Failed to create a new CManagedEventHandler");
    }
    // The user data is stored before the handler subscribes, so it is already set when the handler
    // joins a channel.
    handler->setUserData(userData);
    return handler;
}

template <class K> uint32_t SubscribeTo(CManagedEventHandler* handler, int32_t priority)
{
    // The handle is read after the subscription and is the number the script keeps for later
    // setUserData, setTickPeriod and unsubscribe calls.
    handler->Subscribe<K>(priority);
    return handler->GetHandle();
}

// subscribeXxx(callback, userData, priority) for the channel of kind K.
template <class K> uint32_t Subscribe(LuaState*, LuaObject callback, LuaObject userData, int32_t priority)
{
    // Only the plain subscribe functions pass the script's priority on; every other subscribe path
    // passes 0.
    return SubscribeTo<K>(PreSubscribe(callback, userData), priority);
}

// subscribeEntityXxx(callback, entityName, userData, priority): the priority
// is not used.
template <class K>
uint32_t SubscribeEntity(LuaState*, LuaObject callback, std::string entityName, LuaObject userData, int32_t)
{
    CManagedEventHandler* handler = PreSubscribe(callback, userData);
    // The entity name is set as the filter before the handler joins the channel, so the filter is
    // already in place when it subscribes.
    handler->setEventFilter(entityName);
    return SubscribeTo<K>(handler, 0);
}

// subscribeTickPeriodic / subscribeTickSingle: the priority is not used.
template <bool SingleShot>
uint32_t SubscribeTickPeriod(LuaState*, LuaObject callback, uint32_t periodMs, LuaObject userData, int32_t)
{
    CManagedEventHandler* handler = PreSubscribe(callback, userData);
    // The application time at this moment is handed in together with the period. SingleShot is
    // false for subscribeTickPeriodic and true for subscribeTickSingle.
    handler->setTickPeriod(periodMs, SingleShot, GetScriptApplication().GetTime());
    return SubscribeTo<Kind::Tick>(handler, 0);
}

uint32_t SubscribeUserEvent(LuaState*, std::string eventName, LuaObject callback, LuaObject userData, int32_t)
{
    CManagedEventHandler* handler = PreSubscribe(callback, userData);
    // The event name becomes the handler's filter, set in the same way as the entity name in
    // SubscribeEntity.
    handler->setEventFilter(eventName);
    return SubscribeTo<Kind::UserEvent>(handler, 0);
}

// Handles: a number that names no live handler (0, one unsubscribed
// already, any other) reaches no handler: setUserData does nothing and the
// others answer false, so that a clean-up run twice does not end the game.
using HandlerHandle = LiveScriptHandle<CManagedEventHandler>;

// The value is kept only when a handler takes it.
void SetUserData(LuaState*, HandlerHandle handler, const LuaStackObject& value)
{
    // The stack value is turned into a LuaObject here, so the handler keeps a value of its own
    // rather than the stack slot.
    if (handler)
        handler->setUserData(LuaObject(value));
}

bool SetTickPeriod(LuaState*, HandlerHandle handler, uint32_t periodMs)
{
    if (!handler)
        return false;
    // The call passes the same arguments that subscribeTickPeriodic passes, with single-shot false
    // and the current application time, even for a handler made by subscribeTickSingle.
    handler->setTickPeriod(periodMs, false, GetScriptApplication().GetTime());
    return true;
}

// Priorities are fixed when a handler subscribes.
void SetPriority(LuaState*, double, int32_t) {}

bool Unsubscribe(LuaState*, HandlerHandle handler)
{
    if (!handler)
        return false;
    // After the release the number names no live handler, so a second unsubscribe with the same
    // number returns false.
    CManagedEventHandler::Release(handler.Get());
    return true;
}

void EnableGui(LuaState*, bool on)
{
    CMulticastOf<Kind::Gui>::Enable(on);
}

bool IsGuiEnabled(LuaState*)
{
    return CMulticastOf<Kind::Gui>::IsEnabled();
}

void EnableKey(LuaState*, bool on)
{
    CMulticastOf<Kind::Key>::Enable(on);
}

bool IsKeyEnabled(LuaState*)
{
    return CMulticastOf<Kind::Key>::IsEnabled();
}

void EnableMouse(LuaState*, bool on)
{
    CMulticastOf<Kind::Mouse>::Enable(on);
    // Both mouse channels are switched together, but IsMouseEnabled reads only the Mouse channel.
    CMulticastOf<Kind::MouseButton>::Enable(on);
}

bool IsMouseEnabled(LuaState*)
{
    return CMulticastOf<Kind::Mouse>::IsEnabled();
}

void EnableInteractiveMode(LuaState* state, bool on)
{
    // The three switches run in this order and all get the same value.
    EnableGui(state, on);
    EnableKey(state, on);
    EnableMouse(state, on);
}

bool PublishUserEvent(LuaState*, std::string eventName, LuaObject args)
{
    // The event holds the address of the local args, so the value only has to live until Publish
    // returns. The result is the result of Publish.
    return CMulticastOf<Kind::UserEvent>::Publish(CEvtUser{eventName, &args});
}

void PublishGuiEvent(LuaState*, std::wstring elementName, uint32_t eventType, bool force)
{
    // The graphics engine found for scripts is set as the event's source. The last field is always
    // 0 from scripts.
    CMulticastOf<Kind::Gui>::Publish(CGuiEvent{FindScriptGraphicsEngine(), elementName, eventType, 0}, force);
}

void PublishKey(uint32_t keyCode, bool pressed, bool control, bool shift, bool force)
{
    Graphics::Multicast::CEvtGraphicsKeyEvent event;
    event.source = FindScriptGraphicsEngine();
    // Only the low 16 bits of the key code are kept; for example 0x10041 becomes 0x41.
    event.keyCode = static_cast<uint16_t>(keyCode);
    event.pressed = pressed;
    event.shift = shift;
    event.control = control;
    CMulticastOf<Kind::Key>::Publish(event, force);
}

void PublishKeyEvent(LuaState*, uint32_t keyCode, bool pressed, bool control, bool shift, bool force)
{
    PublishKey(keyCode, pressed, control, shift, force);
}

void PublishKeyClickEvents(LuaState*, uint32_t keyCode, bool control, bool shift, bool force)
{
    // A click is sent as a press followed by a release of the same key, with the same modifiers
    // and force flag.
    PublishKey(keyCode, true, control, shift, force);
    PublishKey(keyCode, false, control, shift, force);
}

void PublishMouseEvent(LuaState*, uint32_t eventType, float x, float y, float wheel, bool force)
{
    // The screen size is read once and then used both for the pixel conversion and for the window
    // size that goes into the event.
    Graphics::CGraphicsEngine* graphics = &GetScriptGraphicsEngine();
    const uint32_t width = graphics->GetScreenWidth();
    const uint32_t height = graphics->GetScreenHeight();
    // The cursor gets x and y as the script passed them; the event gets them converted to pixels
    // against the screen width and height.
    graphics->SetCursorPosition(x, y);

    Graphics::Multicast::CEvtGraphicsMouseEvent event;
    event.source = graphics;
    event.x = Misc::FractionToPixels(width, x);
    event.y = Misc::FractionToPixels(height, y);
    event.wheel = wheel;
    event.windowWidth = static_cast<int32_t>(width);
    event.windowHeight = static_cast<int32_t>(height);
    event.type = eventType;
    CMulticastOf<Kind::Mouse>::Publish(event, force);
    // Types 0 to 5 press or release a button; 6 moves, 7 turns the wheel.
    if (eventType <= 5)
        CMulticastOf<Kind::MouseButton>::Publish(event, force);
}

// Native Tick subscribers are named by handle; only "CEvtTick" looks at it,
// and a handle that names no live subscriber answers false as a handler's
// does.
bool SubscribeEvent(LuaState*, std::string className, LiveScriptHandle<TickSubscriber> subscriber,
                    int32_t priority)
{
    // Any class name other than "CEvtTick" returns false and changes nothing, whatever the handle.
    if (className != "CEvtTick" || !subscriber)
        return false;
    CMulticastOf<Kind::Tick>::Subscribe(subscriber.Get(), priority);
    return true;
}

bool UnsubscribeEvent(LuaState*, std::string className, LiveScriptHandle<TickSubscriber> subscriber)
{
    if (className != "CEvtTick" || !subscriber)
        return false;
    CMulticastOf<Kind::Tick>::Unsubscribe(subscriber.Get());
    return true;
}

// These are the names scripts call. Each subscribe function returns the handler's number, which
// the handle functions below take.
void RegisterIEventsFunctions(CScriptMetaTable& table)
{
    table.RegisterHelper("subscribeLog", &Subscribe<Kind::Log>);
    table.RegisterHelper("subscribeClose", &Subscribe<Kind::Close>);
    table.RegisterHelper("subscribeState", &Subscribe<Kind::State>);
    table.RegisterHelper("subscribeRun", &Subscribe<Kind::Run>);
    table.RegisterHelper("subscribeGui", &Subscribe<Kind::Gui>);
    table.RegisterHelper("subscribeKey", &Subscribe<Kind::Key>);
    table.RegisterHelper("subscribeMouse", &Subscribe<Kind::Mouse>);
    table.RegisterHelper("subscribeMouseButton", &Subscribe<Kind::MouseButton>);
    table.RegisterHelper("subscribeTick", &Subscribe<Kind::Tick>);
    // The same template gives both names: false makes the handler periodic and true makes it
    // single-shot.
    table.RegisterHelper("subscribeTickPeriodic", &SubscribeTickPeriod<false>);
    table.RegisterHelper("subscribeTickSingle", &SubscribeTickPeriod<true>);
    table.RegisterHelper("subscribeTickGraphics", &Subscribe<Kind::TickGraphics>);
    table.RegisterHelper("subscribeTickPhysics", &Subscribe<Kind::TickPhysics>);
    table.RegisterHelper("subscribeCameraChange", &Subscribe<Kind::CameraChange>);
    table.RegisterHelper("subscribeAnimationComplete", &Subscribe<Kind::AnimationComplete>);
    table.RegisterHelper("subscribeDrawPreScene", &Subscribe<Kind::DrawPreScene>);
    table.RegisterHelper("subscribeDrawPostScene", &Subscribe<Kind::DrawPostScene>);
    table.RegisterHelper("subscribeDrawPreGui", &Subscribe<Kind::DrawPreGui>);
    table.RegisterHelper("subscribeDrawPostGui", &Subscribe<Kind::DrawPostGui>);
    table.RegisterHelper("subscribeActivated", &Subscribe<Kind::Activated>);
    table.RegisterHelper("subscribeLeaveWorld", &Subscribe<Kind::LeaveWorld>);
    table.RegisterHelper("subscribeCollisionEnter", &Subscribe<Kind::CollisionEnter>);
    table.RegisterHelper("subscribeCollisionExit", &Subscribe<Kind::CollisionExit>);
    // The entity variants take an entity name as the second argument and ignore their priority.
    table.RegisterHelper("subscribeEntityActivated", &SubscribeEntity<Kind::Activated>);
    table.RegisterHelper("subscribeEntityLeaveWorld", &SubscribeEntity<Kind::LeaveWorld>);
    table.RegisterHelper("subscribeEntityCollisionEnter", &SubscribeEntity<Kind::CollisionEnter>);
    table.RegisterHelper("subscribeEntityCollisionExit", &SubscribeEntity<Kind::CollisionExit>);
    table.RegisterHelper("subscribeWorldSave", &Subscribe<Kind::WorldSave>);
    table.RegisterHelper("subscribeWorldDataLoad", &Subscribe<Kind::WorldDataLoad>);
    table.RegisterHelper("subscribeWorldGraphicsLoad", &Subscribe<Kind::WorldGraphicsLoad>);
    table.RegisterHelper("subscribeWorldPhysicsLoad", &Subscribe<Kind::WorldPhysicsLoad>);
    table.RegisterHelper("subscribeWorldSoundLoad", &Subscribe<Kind::WorldSoundLoad>);
    table.RegisterHelper("subscribeWorldLoad", &Subscribe<Kind::WorldLoad>);
    table.RegisterHelper("subscribeWorldUnload", &Subscribe<Kind::WorldUnload>);
    table.RegisterHelper("subscribeUserEvent", &SubscribeUserEvent);

    table.RegisterHelper("setUserData", &SetUserData);
    table.RegisterHelper("setTickPeriod", &SetTickPeriod);
    table.RegisterHelper("setPriority", &SetPriority);
    table.RegisterHelper("unsubscribe", &Unsubscribe);

    table.RegisterHelper("enableInteractiveMode", &EnableInteractiveMode);
    table.RegisterHelper("enableGui", &EnableGui);
    table.RegisterHelper("isGuiEnabled", &IsGuiEnabled);
    table.RegisterHelper("enableKey", &EnableKey);
    table.RegisterHelper("isKeyEnabled", &IsKeyEnabled);
    table.RegisterHelper("enableMouse", &EnableMouse);
    table.RegisterHelper("isMouseEnabled", &IsMouseEnabled);

    table.RegisterHelper("publishUserEvent", &PublishUserEvent);
    table.RegisterHelper("publishGuiEvent", &PublishGuiEvent);
    table.RegisterHelper("publishKeyEvent", &PublishKeyEvent);
    table.RegisterHelper("publishKeyClickEvents", &PublishKeyClickEvents);
    table.RegisterHelper("publishMouseEvent", &PublishMouseEvent);
    table.RegisterHelper("subscribeEvent", &SubscribeEvent);
    table.RegisterHelper("unsubscribeEvent", &UnsubscribeEvent);
}

} // namespace

// Every function is for the main script state only; all share the message
// "[IEvents] Can only be called from the main Lua state.".
void RegisterIEvents(LuaState* state)
{
    // The main-state guard runs before any function listed in RegisterIEventsFunctions.
    PublishScriptInterface(state, "IEvents", {&RegisterIEventsFunctions}, LuaPlus::kMainStateOnly);
}
