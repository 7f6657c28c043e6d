#include "platform/MessageBox.h"

#include "support/FakeZenity.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace
{

using Platform::EMessageBoxButtons;

// Standard input from /dev/null for one scope: no terminal to answer on,
// whatever the suite runs from.
class CNoTerminalInput
{
public:
    CNoTerminalInput() : m_saved(::dup(STDIN_FILENO))
    {
        const int null = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        ::dup2(null, STDIN_FILENO);
        ::close(null);
    }
    ~CNoTerminalInput()
    {
        ::dup2(m_saved, STDIN_FILENO);
        ::close(m_saved);
    }
    CNoTerminalInput(const CNoTerminalInput&) = delete;
    CNoTerminalInput& operator=(const CNoTerminalInput&) = delete;

private:
    int m_saved;
};

} // namespace

TEST(MessageBox, ForcedAndSafeAnswers)
{
    const struct
    {
        const char* forced;
        EMessageBoxButtons buttons;
        Platform::EMessageBoxAnswer answer;
    } cases[] = {
        // No terminal and no display: the safe answer.
        {nullptr, EMessageBoxButtons::Ok, Platform::kAnswerOk},
        {nullptr, EMessageBoxButtons::OkCancel, Platform::kAnswerCancel},
        {nullptr, EMessageBoxButtons::YesNo, Platform::kAnswerNo},
        {nullptr, EMessageBoxButtons::YesNoCancel, Platform::kAnswerCancel},
        {nullptr, EMessageBoxButtons::RetryCancel, Platform::kAnswerCancel},
        {"bogus", EMessageBoxButtons::YesNo, Platform::kAnswerNo},
        // Forced answers.
        {"yes", EMessageBoxButtons::YesNo, Platform::kAnswerYes},
        {"YES", EMessageBoxButtons::YesNoCancel, Platform::kAnswerYes},
        {"no", EMessageBoxButtons::YesNoCancel, Platform::kAnswerNo},
        {"cancel", EMessageBoxButtons::YesNoCancel, Platform::kAnswerCancel},
        {"cancel", EMessageBoxButtons::YesNo, Platform::kAnswerNo},
        {"ok", EMessageBoxButtons::OkCancel, Platform::kAnswerOk},
        {"yes", EMessageBoxButtons::OkCancel, Platform::kAnswerOk},
        {"no", EMessageBoxButtons::OkCancel, Platform::kAnswerCancel},
        {"ok", EMessageBoxButtons::RetryCancel, Platform::kAnswerRetry},
        {"no", EMessageBoxButtons::Ok, Platform::kAnswerOk},
    };
    const CNoTerminalInput input;
    CScopedEnvironment display("DISPLAY", nullptr);
    CScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
    for (const auto& c : cases)
    {
        CScopedEnvironment forced("HALVANE_MESSAGEBOX", c.forced);
        ::testing::internal::CaptureStderr();
        const auto answer =
            Platform::ShowMessageBox("main.lua|3|boom\n\nDebug code now?", "Halvane", c.buttons);
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer) << (c.forced ? c.forced : "(none)") << " " << static_cast<int>(c.buttons);
        EXPECT_EQ(shown.rfind("[Halvane] main.lua|3|boom\n\nDebug code now?\n-> ", 0), 0u) << shown;
    }
}

// Without a terminal but with a display, the box is zenity's, with the
// box's own buttons; the text still goes to standard error with the answer.
TEST(MessageBox, WithADisplayAndNoTerminalZenityAsks)
{
    const CNoTerminalInput input;
    CScopedEnvironment forced("HALVANE_MESSAGEBOX", nullptr);
    CFakeZenity zenity;
    const struct
    {
        EMessageBoxButtons buttons;
        const char* printed; // the button zenity printed
        int status;
        Platform::EMessageBoxAnswer answer;
        const char* buttonArguments;
    } cases[] = {
        {EMessageBoxButtons::YesNo, "Yes\n", 1, Platform::kAnswerYes,
         "--switch\n--extra-button=Yes\n--extra-button=No\n"},
        {EMessageBoxButtons::YesNo, "No\n", 1, Platform::kAnswerNo,
         "--switch\n--extra-button=Yes\n--extra-button=No\n"},
        {EMessageBoxButtons::OkCancel, "OK\n", 1, Platform::kAnswerOk,
         "--switch\n--extra-button=OK\n--extra-button=Cancel\n"},
        {EMessageBoxButtons::YesNoCancel, "No\n", 1, Platform::kAnswerNo,
         "--switch\n--extra-button=Yes\n--extra-button=No\n--extra-button=Cancel\n"},
        {EMessageBoxButtons::RetryCancel, "Retry", 1, Platform::kAnswerRetry,
         "--switch\n--extra-button=Retry\n--extra-button=Cancel\n"},
        // Closed without a choice, or an answer that is no button: the safe one.
        {EMessageBoxButtons::YesNoCancel, "", 1, Platform::kAnswerCancel,
         "--switch\n--extra-button=Yes\n--extra-button=No\n--extra-button=Cancel\n"},
        {EMessageBoxButtons::OkCancel, "Okay\n", 0, Platform::kAnswerCancel,
         "--switch\n--extra-button=OK\n--extra-button=Cancel\n"},
        // A box of one button is an information box.
        {EMessageBoxButtons::Ok, "", 0, Platform::kAnswerOk, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.buttonArguments);
        zenity.Answer(c.printed, c.status);
        zenity.ForgetArguments();
        ::testing::internal::CaptureStderr();
        const auto answer = Platform::ShowMessageBox("main.lua|3|<b>boom</b> & more", "Halvane", c.buttons);
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(zenity.Arguments(),
                  std::string(c.buttons == EMessageBoxButtons::Ok ? "--info" : "--question") +
                      "\n--no-markup\n--text=main.lua|3|<b>boom</b> & more\n--title=Halvane\n" +
                      c.buttonArguments);
        EXPECT_EQ(shown.rfind("[Halvane] main.lua|3|<b>boom</b> & more\n-> ", 0), 0u) << shown;
    }

    // A forced answer never shows the box.
    zenity.ForgetArguments();
    CScopedEnvironment forcedYes("HALVANE_MESSAGEBOX", "yes");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Platform::ShowMessageBox("text", "", EMessageBoxButtons::YesNo), Platform::kAnswerYes);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(zenity.Arguments(), "");
}

// A text longer than the box shows is cut at a character's start; standard
// error has all of it.
TEST(MessageBox, ALongTextIsCutOnTheDisplayOnly)
{
    const CNoTerminalInput input;
    CScopedEnvironment forced("HALVANE_MESSAGEBOX", nullptr);
    CFakeZenity zenity;
    zenity.Answer("", 1);
    std::string text(3999, 'a');
    for (int index = 0; index < 1000; ++index)
        text += "\xC3\xA9"; // é, two bytes
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Platform::ShowMessageBox(text, "", EMessageBoxButtons::YesNo), Platform::kAnswerNo);
    const std::string shown = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown, text + "\n-> No\n");
    const std::string arguments = zenity.Arguments();
    EXPECT_NE(arguments.find("--text=" + std::string(3999, 'a') + "...\n"), std::string::npos)
        << arguments.size();
}
