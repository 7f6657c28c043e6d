// The F7 check at start-up: without a display, or with one that cannot be
// reached, no key is held. (Keys held under a real X server: KeyboardHeldTest.)
#include "platform/Keyboard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

// Sets DISPLAY for the scope (unset for null), and puts it back.
class CDisplayVariable
{
public:
    explicit CDisplayVariable(const char* value)
    {
        if (const char* old = std::getenv("DISPLAY"))
            m_old = old;
        if (value != nullptr)
            setenv("DISPLAY", value, 1);
        else
            unsetenv("DISPLAY");
    }
    ~CDisplayVariable()
    {
        if (m_old)
            setenv("DISPLAY", m_old->c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    CDisplayVariable(const CDisplayVariable&) = delete;
    CDisplayVariable& operator=(const CDisplayVariable&) = delete;

private:
    std::optional<std::string> m_old;
};

TEST(KeyboardTest, NoDisplayHoldsNoKey)
{
    for (const char* value : {static_cast<const char*>(nullptr), ""})
    {
        const CDisplayVariable display(value);
        EXPECT_FALSE(Platform::CF7Check().Held());
        Platform::CF7Check check;
        EXPECT_FALSE(check.Held());
        EXPECT_FALSE(check.Held());
    }
}

TEST(KeyboardTest, UnreachableDisplayHoldsNoKey)
{
    // No server listens on these: a local display number nobody uses, and
    // names that do not parse.
    for (const char* value : {":64999", ":not-a-number", "::::", "/nonexistent/socket:0"})
    {
        SCOPED_TRACE(value);
        const CDisplayVariable display(value);
        EXPECT_FALSE(Platform::CF7Check().Held());
        Platform::CF7Check check;
        EXPECT_FALSE(check.Held());
    }
}

} // namespace
