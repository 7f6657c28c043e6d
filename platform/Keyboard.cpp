#include "platform/Keyboard.h"

#include <xcb/xcb.h>

#include <cstdlib>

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

} // namespace

struct CF7Check::SPending
{
    xcb_connection_t* connection = nullptr;
    xcb_query_keymap_cookie_t keymapAsked{};

    ~SPending() { xcb_disconnect(connection); }
};

CF7Check::CF7Check()
{
    if (!HasDisplayName())
        return;
    m_pending = std::make_unique<SPending>();
    // xcb_connect waits for the connection's set-up; the key state request
    // leaves at once and its reply waits in the socket until Held().
    m_pending->connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_pending->connection) != 0)
    {
        m_pending.reset();
        return;
    }
    m_pending->keymapAsked = xcb_query_keymap(m_pending->connection);
    xcb_flush(m_pending->connection);
}

CF7Check::~CF7Check() = default;

bool CF7Check::Held()
{
    if (m_pending == nullptr)
        return false;
    const std::unique_ptr<SPending> pending = std::move(m_pending);
    xcb_connection_t* connection = pending->connection;
    const Reply<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection, pending->keymapAsked, nullptr));
    // No key down (the usual start): no need to know which keys give F7.
    if (keymap == nullptr || !IsAnyKeyDown(*keymap))
        return false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const Reply<xcb_get_keyboard_mapping_reply_t> mapping(xcb_get_keyboard_mapping_reply(
        connection,
        xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                 static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
        nullptr));
    return mapping != nullptr && IsF7Down(setup, *keymap, *mapping);
}

} // namespace Platform
