#pragma once

// Message boxes. The caption and message always go to standard error. When
// standard input and standard error are terminals the user answers there;
// otherwise, where a display and zenity exist, the box is shown on the
// display (closed without a choice, it takes its safe answer); otherwise the
// box takes its safe answer (No, or Cancel when there is a Cancel button; OK
// on a box with only OK). The environment variable HALVANE_MESSAGEBOX
// ("yes", "no", "ok" or "cancel") forces the answer: "yes" and "ok" choose
// the box's accepting button (Yes, OK or Retry), "no" and "cancel" its
// declining one (No when the box has it, otherwise Cancel; "cancel" on a
// Yes/No box answers No). A NUL in the text is shown as "\x00" (a C
// string would end there).

#include <string_view>

namespace Platform
{

enum class EMessageBoxButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel,
};

// Answers, with the values scripts see.
enum EMessageBoxAnswer : int
{
    kAnswerOk = 1,
    kAnswerCancel = 2,
    kAnswerRetry = 4,
    kAnswerYes = 6,
    kAnswerNo = 7,
};

// The text and the caption are UTF-8.
EMessageBoxAnswer ShowMessageBox(std::string_view text, std::string_view caption, EMessageBoxButtons buttons);

// The same with a question shown below the text. The box on a display cuts
// a long text to what leaves the box and its buttons on a 1024 x 768
// screen, never the question; standard error has both whole. `asked` is
// false when nobody could be asked (no forced answer, no terminal, no box
// shown on a display): the answer is then the safe one.
EMessageBoxAnswer AskMessageBox(std::string_view text, std::string_view question, std::string_view caption,
                                EMessageBoxButtons buttons, bool& asked);

// The text with each NUL written as "\x00".
std::string WithVisibleNul(std::string_view text);

} // namespace Platform
