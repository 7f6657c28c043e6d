#include "platform/MessageBox.h"

#include "support/FakeZenity.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fcntl.h>
#include <memory>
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

namespace
{

// The lines a text takes in zenity's box, which wraps at about 50
// characters a line.
size_t WrappedLines(const std::string& text)
{
    size_t lines = 0;
    size_t start = 0;
    for (;;)
    {
        const size_t end = std::min(text.find('\n', start), text.size());
        size_t characters = 0;
        for (size_t at = start; at < end; ++at)
            characters += (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 ? 1 : 0;
        lines += characters == 0 ? 1 : (characters + 49) / 50;
        if (end == text.size())
            return lines;
        start = end + 1;
    }
}

} // namespace

// A text longer than the box shows is cut at a character's start, so that
// the box and its buttons stay on a 1024 x 768 screen (at most 24 lines as
// zenity wraps them); the question below it is never cut. Standard error
// has both whole.
TEST(MessageBox, ALongTextIsCutOnTheDisplayOnlyAndNeverItsQuestion)
{
    const CNoTerminalInput input;
    CScopedEnvironment forced("HALVANE_MESSAGEBOX", nullptr);
    CFakeZenity zenity;
    zenity.Answer("", 1);
    std::string accents;
    for (int index = 0; index < 1000; ++index)
        accents += "\xC3\xA9"; // é, two bytes
    std::string manyLines;
    for (int index = 0; index < 200; ++index)
        manyLines += "line " + std::to_string(index) + "\n";
    const std::string path = "\n\nThe report goes to /home/player/.local/share/halvane/ErrorReport.txt\n";
    const struct
    {
        const char* name;
        std::string text;
        std::string question;
    } cases[] = {
        {"one long line", std::string(3999, 'a') + accents, ""},
        {"accents at the cut", accents + accents, "\n\nCreate error report?"},
        {"many short lines", manyLines, path + "Create error report?"},
        {"a long line and a question", std::string(5000, 'b'), path + "Create error report?"},
        {"a question of many lines", std::string(5000, 'c'), "\n\n" + manyLines.substr(0, 120) + "Go on?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool asked = false;
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Platform::AskMessageBox(c.text, c.question, "", EMessageBoxButtons::YesNo, asked),
                  Platform::kAnswerNo);
        const std::string shown = ::testing::internal::GetCapturedStderr();
        EXPECT_TRUE(asked);
        EXPECT_EQ(shown, c.text + c.question + "\n-> No\n");
        std::string arguments = zenity.Arguments();
        const size_t start = arguments.find("--text=") + 7;
        const size_t end = arguments.find("\n--switch\n");
        ASSERT_NE(end, std::string::npos) << arguments;
        const std::string text = arguments.substr(start, end - start);
        // The start of the text, whole characters, then "..." and the
        // question whole.
        ASSERT_GE(text.size(), c.question.size() + 3);
        EXPECT_EQ(text.substr(text.size() - c.question.size()), c.question);
        const std::string kept = text.substr(0, text.size() - c.question.size() - 3);
        EXPECT_EQ(text.substr(kept.size(), 3), "...");
        EXPECT_EQ(c.text.compare(0, kept.size(), kept), 0);
        EXPECT_NE(static_cast<unsigned char>(c.text[kept.size()]) & 0xC0, 0x80u);
        EXPECT_LE(WrappedLines(text), 24u) << text;
        EXPECT_GT(WrappedLines(text), 20u) << text;
    }
}

// A NUL does not end the text: it is shown as "\x00", on standard error
// and on the display.
TEST(MessageBox, ANulIsShownAndTheTextGoesOn)
{
    const CNoTerminalInput input;
    CScopedEnvironment forced("HALVANE_MESSAGEBOX", nullptr);
    CFakeZenity zenity;
    zenity.Answer("OK\n", 1);
    const std::string text("before\0after", 12);
    bool asked = false;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(Platform::AskMessageBox(text, std::string("\n\nGo\0on?", 8), std::string("Cap\0tion", 8),
                                      EMessageBoxButtons::OkCancel, asked),
              Platform::kAnswerOk);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[Cap\\x00tion] before\\x00after\n\nGo\\x00on?\n-> OK\n");
    EXPECT_NE(zenity.Arguments().find("--text=before\\x00after\n\nGo\\x00on?\n--title=Cap\\x00tion\n"),
              std::string::npos)
        << zenity.Arguments();
}

// Whether anybody could be asked: an answer forced, a box on the display;
// neither (and no terminal) leaves the safe answer unasked.
TEST(MessageBox, SaysWhetherAnybodyWasAsked)
{
    const CNoTerminalInput input;
    const struct
    {
        const char* forced;
        bool zenity;
        bool asked;
    } cases[] = {{nullptr, false, false}, {"yes", false, true}, {nullptr, true, true}, {"no", true, true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.forced ? c.forced : "(none)") + (c.zenity ? " with zenity" : ""));
        CScopedEnvironment forced("HALVANE_MESSAGEBOX", c.forced);
        CScopedEnvironment display("DISPLAY", nullptr);
        CScopedEnvironment wayland("WAYLAND_DISPLAY", nullptr);
        std::unique_ptr<CFakeZenity> zenity = c.zenity ? std::make_unique<CFakeZenity>() : nullptr;
        bool asked = !c.asked;
        ::testing::internal::CaptureStderr();
        Platform::AskMessageBox("text", "\n\nQuestion?", "", EMessageBoxButtons::OkCancel, asked);
        ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(asked, c.asked);
    }
}
