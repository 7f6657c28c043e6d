#include "platform/MessageBox.h"

#include "platform/Process.h"
#include "platform/Zenity.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace Platform
{

namespace
{

struct SChoice
{
    const char* key;  // what the user types
    const char* name; // how it is shown
    EMessageBoxAnswer answer;
};

struct SBox
{
    SChoice choices[3];
    int count;
    EMessageBoxAnswer accept;
    EMessageBoxAnswer decline; // also the safe answer
    EMessageBoxAnswer no;      // the answer to "no" (a real No where the box has one)
};

SBox Describe(EMessageBoxButtons buttons)
{
    switch (buttons)
    {
    case EMessageBoxButtons::Ok:
        return {{{"o", "OK", kAnswerOk}}, 1, kAnswerOk, kAnswerOk, kAnswerOk};
    case EMessageBoxButtons::OkCancel:
        return {{{"o", "OK", kAnswerOk}, {"c", "Cancel", kAnswerCancel}},
                2,
                kAnswerOk,
                kAnswerCancel,
                kAnswerCancel};
    case EMessageBoxButtons::YesNo:
        return {{{"y", "Yes", kAnswerYes}, {"n", "No", kAnswerNo}}, 2, kAnswerYes, kAnswerNo, kAnswerNo};
    case EMessageBoxButtons::YesNoCancel:
        return {{{"y", "Yes", kAnswerYes}, {"n", "No", kAnswerNo}, {"c", "Cancel", kAnswerCancel}},
                3,
                kAnswerYes,
                kAnswerCancel,
                kAnswerNo};
    case EMessageBoxButtons::RetryCancel:
        return {{{"r", "Retry", kAnswerRetry}, {"c", "Cancel", kAnswerCancel}},
                2,
                kAnswerRetry,
                kAnswerCancel,
                kAnswerCancel};
    }
    return {{{"o", "OK", kAnswerOk}}, 1, kAnswerOk, kAnswerOk, kAnswerOk};
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The answer HALVANE_MESSAGEBOX forces, or false when it forces none.
bool ForcedAnswer(const SBox& box, EMessageBoxAnswer& answer)
{
    const char* value = std::getenv("HALVANE_MESSAGEBOX");
    if (value == nullptr)
        return false;
    const std::string forced = Lower(value);
    if (forced == "yes" || forced == "ok")
        answer = box.accept;
    else if (forced == "no")
        answer = box.no;
    else if (forced == "cancel")
        answer = box.decline;
    else
        return false;
    return true;
}

const char* NameOf(const SBox& box, EMessageBoxAnswer answer)
{
    for (int index = 0; index < box.count; ++index)
    {
        if (box.choices[index].answer == answer)
            return box.choices[index].name;
    }
    return "?";
}

// Asks on the terminal until a choice is typed; the safe answer at the end
// of input.
EMessageBoxAnswer AskOnTerminal(const SBox& box)
{
    std::string prompt;
    for (int index = 0; index < box.count; ++index)
    {
        if (index != 0)
            prompt += " / ";
        prompt += std::string(box.choices[index].name) + " (" + box.choices[index].key + ")";
    }
    prompt += "? ";

    for (;;)
    {
        std::fputs(prompt.c_str(), stderr);
        std::fflush(stderr);
        std::string line;
        int c = 0;
        while ((c = std::fgetc(stdin)) != EOF && c != '\n')
            line += static_cast<char>(c);
        if (c == EOF && line.empty())
        {
            std::fprintf(stderr, "\n-> %s\n", NameOf(box, box.decline));
            return box.decline;
        }
        const std::string typed = Lower(line);
        for (int index = 0; index < box.count; ++index)
        {
            const SChoice& choice = box.choices[index];
            if (typed == choice.key || typed == Lower(choice.name))
                return choice.answer;
        }
    }
}

// How much text the display's box shows. zenity wraps its text at about 60
// characters (fewer where words break early) and grows the box with every
// line: 24 lines of 50 characters leave the box and its buttons on a 1024 x
// 768 screen. A longer text is cut (at a character's start, ending with
// "...") so that it and the question fit; standard error has it all.
constexpr size_t kLongestShownText = 4000;
constexpr size_t kCharactersPerLine = 50;
constexpr size_t kMostShownLines = 24;

bool StartsCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
}

// The lines the text takes in the box, wrapped lines counted.
size_t ShownLines(std::string_view text)
{
    size_t lines = 0;
    size_t characters = 0;
    for (const char c : text)
    {
        if (c == '\n')
        {
            lines += characters == 0 ? 1 : (characters + kCharactersPerLine - 1) / kCharactersPerLine;
            characters = 0;
        }
        else if (StartsCharacter(c))
            ++characters;
    }
    return lines + (characters == 0 ? 1 : (characters + kCharactersPerLine - 1) / kCharactersPerLine);
}

std::string ShownOnDisplay(std::string_view text, std::string_view question)
{
    const size_t questionLines = question.empty() ? 0 : ShownLines(question) - 1;
    const size_t lineBudget = kMostShownLines > questionLines + 1 ? kMostShownLines - questionLines : 1;
    if (text.size() <= kLongestShownText && ShownLines(text) <= lineBudget)
        return std::string(text) + std::string(question);
    // The longest start of the text that fits with "..." after it.
    size_t end = std::min(text.size(), kLongestShownText);
    size_t lines = 1;
    size_t characters = 0;
    for (size_t at = 0; at < end; ++at)
    {
        if (!StartsCharacter(text[at]))
            continue;
        if (text[at] == '\n')
        {
            ++lines;
            characters = 0;
        }
        else if (++characters > kCharactersPerLine)
        {
            ++lines;
            characters = 1;
        }
        if (lines > lineBudget || (lines == lineBudget && characters + 3 > kCharactersPerLine))
        {
            end = at;
            break;
        }
    }
    while (end > 0 && end < text.size() && !StartsCharacter(text[end]))
        --end;
    return std::string(text.substr(0, end)) + "..." + std::string(question);
}

// Asks with zenity on the display, one button per choice; a box closed
// without a choice takes the safe answer. Where it cannot be asked there (no
// display, no zenity, or zenity did not run) the answer stays as it was.
bool AskOnDisplay(const SBox& box, std::string_view text, std::string_view question, std::string_view caption,
                  EMessageBoxAnswer& answer)
{
    const std::string zenity = FindZenity();
    if (zenity.empty())
        return false;
    // The text is shown as it stands, never read as markup.
    std::vector<std::string> arguments{box.count == 1 ? "--info" : "--question", "--no-markup",
                                       "--text=" + ShownOnDisplay(text, question)};
    if (!caption.empty())
        arguments.push_back("--title=" + std::string(caption));
    if (box.count > 1)
    {
        // The box's own buttons in place of zenity's OK and Cancel: the one
        // chosen is printed.
        arguments.push_back("--switch");
        for (int index = 0; index < box.count; ++index)
            arguments.push_back(std::string("--extra-button=") + box.choices[index].name);
    }
    std::string output;
    if (RunCollectingOutput(zenity, arguments, output) < 0)
        return false;
    answer = box.decline;
    while (!output.empty() && std::isspace(static_cast<unsigned char>(output.back())) != 0)
        output.pop_back();
    for (int index = 0; index < box.count; ++index)
    {
        if (output == box.choices[index].name)
            answer = box.choices[index].answer;
    }
    return true;
}

} // namespace

std::string WithVisibleNul(std::string_view text)
{
    std::string shown;
    shown.reserve(text.size());
    for (const char c : text)
    {
        if (c == '\0')
            shown += "\\x00";
        else
            shown += c;
    }
    return shown;
}

EMessageBoxAnswer ShowMessageBox(std::string_view text, std::string_view caption, EMessageBoxButtons buttons)
{
    bool asked = false;
    return AskMessageBox(text, std::string_view(), caption, buttons, asked);
}

EMessageBoxAnswer AskMessageBox(std::string_view text, std::string_view question, std::string_view caption,
                                EMessageBoxButtons buttons, bool& asked)
{
    const std::string shownText = WithVisibleNul(text);
    const std::string shownQuestion = WithVisibleNul(question);
    const std::string shownCaption = WithVisibleNul(caption);
    // What the program printed so far comes first, also when both streams
    // go to one pipe (standard output is buffered then).
    std::fflush(stdout);
    const SBox box = Describe(buttons);
    std::string shown;
    if (!shownCaption.empty())
        shown += "[" + shownCaption + "] ";
    shown += shownText + shownQuestion + "\n";
    std::fputs(shown.c_str(), stderr);

    EMessageBoxAnswer answer = box.decline;
    asked = true;
    if (ForcedAnswer(box, answer))
        std::fprintf(stderr, "-> %s\n", NameOf(box, answer));
    else if (::isatty(STDIN_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1)
        answer = AskOnTerminal(box);
    else
    {
        // Started from a desktop (no terminal): the user sees the box there.
        std::fflush(stderr);
        asked = AskOnDisplay(box, shownText, shownQuestion, shownCaption, answer);
        std::fprintf(stderr, "-> %s\n", NameOf(box, answer));
    }
    std::fflush(stderr);
    return answer;
}

} // namespace Platform
