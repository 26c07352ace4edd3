#pragma once

#include "core/common/prompter.h"

#include <QPointer>

class QWidget;

namespace fm::ui {

class TForm_flase;

// The Prompter of the running program: modal message boxes with the information icon,
// Yes/No questions, input boxes, and a small borderless status window for long work.
class DialogPrompter : public Prompter
{
public:
    explicit DialogPrompter(QWidget *parent = nullptr);
    ~DialogPrompter() override;

    void info(const QString &text, const QString &caption) override;
    bool ask(const QString &text, const QString &caption) override;
    bool confirm(const QString &text, const QString &caption) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial) override;
    std::optional<QString> inputSecret(const QString &caption, const QString &prompt) override;
    void status(const QString &text) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<TForm_flase> m_statusWindow;
};

} // namespace fm::ui
