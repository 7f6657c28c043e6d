#include "platform/Keyboard.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <system_error>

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
        if (keysyms[index] != kF7)
            continue;
        const unsigned code = setup->min_keycode + static_cast<unsigned>(index / perKeycode);
        if (code < 256 && (keymap.keys[code / 8] & (1u << (code % 8))) != 0)
            return true;
    }
    return false;
}

} // namespace

bool IsF7Held()
{
    if (!HasDisplayName())
        return false;
    // The connection's set-up, then the key state and the keyboard mapping
    // asked together: two round trips to the server in all.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    bool held = false;
    if (xcb_connection_has_error(connection) == 0)
    {
        const xcb_setup_t* setup = xcb_get_setup(connection);
        const xcb_query_keymap_cookie_t keymapAsked = xcb_query_keymap(connection);
        const xcb_get_keyboard_mapping_cookie_t mappingAsked =
            xcb_get_keyboard_mapping(connection, setup->min_keycode,
                                     static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1));
        const Reply<xcb_query_keymap_reply_t> keymap(
            xcb_query_keymap_reply(connection, keymapAsked, nullptr));
        const Reply<xcb_get_keyboard_mapping_reply_t> mapping(
            xcb_get_keyboard_mapping_reply(connection, mappingAsked, nullptr));
        held = keymap != nullptr && mapping != nullptr && IsF7Down(setup, *keymap, *mapping);
    }
    xcb_disconnect(connection);
    return held;
}

std::future<bool> StartF7Check()
{
    if (HasDisplayName())
    {
        try
        {
            return std::async(std::launch::async, &IsF7Held);
        }
        catch (const std::system_error&)
        {
            // No thread to be had: the answer is read here and now.
        }
    }
    std::promise<bool> answer;
    answer.set_value(IsF7Held());
    return answer.get_future();
}

} // namespace Platform
