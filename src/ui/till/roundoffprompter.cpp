/*
 * Wraps the session's current prompter: the constructor installs this object as the session's
 * prompter and keeps the old one, and the destructor puts the old one back, so lifetimes must
 * nest. Every call goes straight on to the old prompter except an input whose caption is the
 * round-off caption, which gets a numeric TForm_pass instead.
 */
#include "roundoffprompter.h"

#include "core/documents/messages.h"
#include "core/startup/session.h"
#include "tform_pass.h"
#include "ui/common/numberfield.h"

#include <QApplication>
#include <QLineEdit>

namespace fm::ui {

RoundOffPrompter::RoundOffPrompter(Session &session, QWidget *owner)
    : m_session(session)
    , m_inner(session.prompter)
    , m_owner(owner)
{
    // From here on, every prompt the session makes comes through this object until the destructor
    // runs.
    m_session.prompter = this;
}

RoundOffPrompter::~RoundOffPrompter()
{
    // Restores the prompter that was current at construction, overwriting any prompter installed
    // after this one.
    m_session.prompter = m_inner;
}

void RoundOffPrompter::info(const QString &text, const QString &caption)
{
    m_inner->info(text, caption);
}

bool RoundOffPrompter::ask(const QString &text, const QString &caption)
{
    return m_inner->ask(text, caption);
}

bool RoundOffPrompter::confirm(const QString &text, const QString &caption)
{
    return m_inner->confirm(text, caption);
}

// The amount is shown, not masked, and starts selected so a typed amount replaces it.
std::optional<QString> RoundOffPrompter::input(const QString &caption, const QString &prompt,
                                               const QString &initial)
{
    // Only an exact caption match is intercepted, so every other input keeps its old behaviour.
    if (caption != documents::messages::kRoundOffCaption)
        return m_inner->input(caption, prompt, initial);
    // The open modal dialog, such as the settlement, becomes the parent so the box stays over it.
    // m_owner is a QPointer, so a deleted owner gives a null parent.
    QWidget *modal = QApplication::activeModalWidget();
    TForm_pass dialog(caption, prompt, modal ? modal : m_owner.data());
    QLineEdit *field = dialog.field();
    field->setEchoMode(QLineEdit::Normal);
    field->setStyleSheet({});
    MakeNumberField(field);
    field->setText(initial);
    field->selectAll();
    // A cancel gives nullopt, which callers can tell apart from an accepted empty text.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.text();
}

std::optional<QString> RoundOffPrompter::inputSecret(const QString &caption, const QString &prompt)
{
    return m_inner->inputSecret(caption, prompt);
}

void RoundOffPrompter::status(const QString &text)
{
    m_inner->status(text);
}

} // namespace fm::ui
