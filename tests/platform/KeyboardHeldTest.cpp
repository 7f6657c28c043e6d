// The F7 check against a real X server (run under xvfb-run by its own test
// entry, skipped elsewhere): keys are held down through the server's XTEST
// extension, as a user holding them would.
#include "platform/Keyboard.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <cstdlib>
#include <memory>
#include <sys/uio.h>
#include <vector>

namespace
{

constexpr xcb_keysym_t kF7 = 0xFFC4;
constexpr xcb_keysym_t kLetterA = 'a';

// Presses and releases keys through XTEST's FakeInput request (sent raw: the
// extension's client library is not among the project's), and releases
// what it holds when it goes.
class CFakeKeyboard
{
public:
    CFakeKeyboard() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection) != 0)
            return;
        const std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> extension(
            xcb_query_extension_reply(m_connection, xcb_query_extension(m_connection, 5, "XTEST"), nullptr),
            &std::free);
        if (extension != nullptr && extension->present)
            m_opcode = extension->major_opcode;
    }
    ~CFakeKeyboard()
    {
        for (const uint8_t code : m_held)
            Send(kRelease, code);
        xcb_disconnect(m_connection);
    }
    CFakeKeyboard(const CFakeKeyboard&) = delete;
    CFakeKeyboard& operator=(const CFakeKeyboard&) = delete;

    bool Ready() const { return m_opcode != 0; }

    // The first keycode that gives the keysym, or 0.
    uint8_t KeycodeOf(xcb_keysym_t keysym)
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                m_connection,
                xcb_get_keyboard_mapping(m_connection, setup->min_keycode,
                                         static_cast<uint8_t>(setup->max_keycode - setup->min_keycode + 1)),
                nullptr),
            &std::free);
        if (mapping == nullptr || mapping->keysyms_per_keycode == 0)
            return 0;
        const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        for (int index = 0; index < xcb_get_keyboard_mapping_keysyms_length(mapping.get()); ++index)
            if (keysyms[index] == keysym)
                return static_cast<uint8_t>(setup->min_keycode + index / mapping->keysyms_per_keycode);
        return 0;
    }

    void Press(uint8_t code)
    {
        Send(kPress, code);
        m_held.push_back(code);
    }
    void ReleaseAll()
    {
        for (const uint8_t code : m_held)
            Send(kRelease, code);
        m_held.clear();
    }

private:
    static constexpr uint8_t kPress = 2; // the core protocol's KeyPress
    static constexpr uint8_t kRelease = 3;

    // One FakeInput request, then a round trip, after which the server has
    // handled it.
    void Send(uint8_t type, uint8_t code)
    {
        uint8_t request[36] = {};
        request[0] = m_opcode;
        request[1] = 2; // FakeInput
        request[2] = 36 / 4;
        request[4] = type;
        request[5] = code;
        iovec parts[3] = {};
        parts[2].iov_base = request;
        parts[2].iov_len = sizeof request;
        const xcb_protocol_request_t shape = {1, nullptr, m_opcode, 1};
        xcb_send_request(m_connection, XCB_REQUEST_RAW, parts + 2, &shape);
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection;
    uint8_t m_opcode = 0;
    std::vector<uint8_t> m_held;
};

TEST(KeyboardHeldTest, F7IsHeldWhenItsKeyIsDownAloneOrWithOthers)
{
    if (std::getenv("HALVANE_KEYBOARD_TESTS") == nullptr)
        GTEST_SKIP() << "runs under xvfb-run as platform/keyboard_held";
    CFakeKeyboard keyboard;
    ASSERT_TRUE(keyboard.Ready()) << "no X display with XTEST";
    const uint8_t f7 = keyboard.KeycodeOf(kF7);
    const uint8_t letter = keyboard.KeycodeOf(kLetterA);
    ASSERT_NE(f7, 0);
    ASSERT_NE(letter, 0);

    struct SCase
    {
        const char* held;
        std::vector<uint8_t> codes;
        bool f7Held;
    };
    const SCase cases[] = {
        {"nothing", {}, false},       {"another key", {letter}, false},
        {"F7", {f7}, true},           {"F7 and another key", {letter, f7}, true},
        {"nothing again", {}, false},
    };
    for (const SCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.held);
        for (const uint8_t code : testCase.codes)
            keyboard.Press(code);
        Platform::CF7Check check;
        EXPECT_EQ(check.Held(), testCase.f7Held);
        EXPECT_EQ(Platform::CF7Check().Held(), testCase.f7Held);
        keyboard.ReleaseAll();
    }
}

} // namespace
