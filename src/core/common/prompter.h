#pragma once

#include <QString>

#include <optional>

namespace fm {

// Everything core has to tell or ask the operator goes through this interface, so core
// never opens a dialog and tests can script the answers and read back the exact texts.
// Texts and captions are passed exactly as the user must see them, trailing blanks
// included.
class Prompter
{
public:
    virtual ~Prompter() = default;

    // A modal message with the information icon and an OK button.
    virtual void info(const QString &text, const QString &caption) = 0;

    // A modal Yes/No question; true for Yes. Closing the box counts as No.
    virtual bool ask(const QString &text, const QString &caption) = 0;

    // A modal OK/Cancel question; true for OK. Closing the box counts as Cancel. Without a
    // box of its own a prompter asks it as a Yes/No question.
    virtual bool confirm(const QString &text, const QString &caption) { return ask(text, caption); }

    // A one-line input box; empty optional when the operator cancels.
    virtual std::optional<QString> input(const QString &caption, const QString &prompt,
                                         const QString &initial) = 0;

    // A one-line input box whose typing is hidden (a password). Without a box of its own a
    // prompter asks it as a plain input.
    virtual std::optional<QString> inputSecret(const QString &caption, const QString &prompt)
    {
        return input(caption, prompt, {});
    }

    // The status window of long operations; an empty text hides it.
    virtual void status(const QString &text) = 0;
};

} // namespace fm
