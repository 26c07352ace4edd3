#pragma once

#include "core/common/prompter.h"

#include <QPointer>

class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// While it lives, the session's prompter asks the round-off amount of a till settlement
// ("结算抹零") in the till's own small input box, TForm_pass, over the settlement dialog;
// everything else goes to the prompter it replaced, which it puts back when it goes.
class RoundOffPrompter : public Prompter
{
public:
    // `owner`: the window asking when no dialog is open.
    RoundOffPrompter(Session &session, QWidget *owner);
    ~RoundOffPrompter() override;
    RoundOffPrompter(const RoundOffPrompter &) = delete;
    RoundOffPrompter &operator=(const RoundOffPrompter &) = delete;

    void info(const QString &text, const QString &caption) override;
    bool ask(const QString &text, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial) override;
    std::optional<QString> inputSecret(const QString &caption, const QString &prompt) override;
    void status(const QString &text) override;

private:
    Session &m_session;
    Prompter *m_inner;
    QPointer<QWidget> m_owner;
};

} // namespace fm::ui
