#include "platform/Keyboard.h"

#include <xcb/xcb.h>

#include <csignal>
#include <cstdlib>
#include <memory>
#include <system_error>
#include <thread>

namespace Platform
{

namespace
{

// The keysym of F7.
constexpr xcb_keysym_t kF7 = 0xFFC4;

bool HasDisplayName()
{
    const char* name = std::getenv("DISPLAY");
    return name != nullptr && *name != 0;
}

struct SFree
{
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, SFree>;

bool IsKeyDown(const xcb_query_keymap_reply_t& keymap, unsigned code)
{
    return code < 256 && (keymap.keys[code / 8] & (1u << (code % 8))) != 0;
}

bool IsAnyKeyDown(const xcb_query_keymap_reply_t& keymap)
{
    for (const uint8_t byte : keymap.keys)
        if (byte != 0)
            return true;
    return false;
}

// Whether F7 is down in the server's key state: the keycodes that give F7
// are looked up in the keyboard mapping.
bool IsF7Down(const xcb_setup_t* setup, const xcb_query_keymap_reply_t& keymap,
              const xcb_get_keyboard_mapping_reply_t& mapping)
{
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(&mapping);
    const int count = xcb_get_keyboard_mapping_keysyms_length(&mapping);
    const int perKeycode = mapping.keysyms_per_keycode;
    if (perKeycode == 0)
        return false;
    for (int index = 0; index < count; ++index)
    {
        if (keysyms[index] == kF7 &&
            IsKeyDown(keymap, setup->min_keycode + static_cast<unsigned>(index / perKeycode)))
            return true;
    }
    return false;
}

// Whether F7 is down now: the connection's set-up, the key state, and only
// when some key is down at all the keyboard mapping, to learn which keys
// give F7 (the usual start-up costs the connection and one request).
bool AskF7Held()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool held = false;
    if (xcb_connection_has_error(connection) == 0)
    {
        const Reply<xcb_query_keymap_reply_t> keymap(
            xcb_query_keymap_reply(connection, xcb_query_keymap(connection), nullptr));
        if (keymap != nullptr && IsAnyKeyDown(*keymap))
        {
            const xcb_setup_t* setup = xcb_get_setup(connection);
            const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
                connection,
                xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                         static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
                nullptr));
            held = mapping != nullptr && IsF7Down(setup, *keymap, *mapping);
        }
    }
    xcb_disconnect(connection);
    return held;
}

} // namespace

struct CF7Check::SPending
{
    std::thread asking;
    bool held = false;

    ~SPending()
    {
        if (asking.joinable())
            asking.join();
    }
};

CF7Check::CF7Check()
{
    if (!HasDisplayName())
        return;
    m_pending = std::make_unique<SPending>();
    // The quit signals stay with the program's own threads: the asking
    // thread starts with them blocked.
    sigset_t quit;
    sigset_t previous;
    sigemptyset(&quit);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&quit, signal);
    pthread_sigmask(SIG_BLOCK, &quit, &previous);
    try
    {
        m_pending->asking = std::thread([pending = m_pending.get()] { pending->held = AskF7Held(); });
    }
    catch (const std::system_error&)
    {
        // No thread to be had: the answer is read when asked for.
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

CF7Check::~CF7Check() = default;

bool CF7Check::Held()
{
    if (m_pending == nullptr)
        return false;
    const std::unique_ptr<SPending> pending = std::move(m_pending);
    if (!pending->asking.joinable())
        return AskF7Held();
    pending->asking.join();
    return pending->held;
}

} // namespace Platform
