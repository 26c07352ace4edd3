#pragma once

#include "core/common/prompter.h"

#include <QList>
#include <QQueue>
#include <QString>

#include <optional>

namespace fm::test {

// A Prompter that records every call and answers from scripted queues. An ask or input
// with no scripted answer fails the running test, so a flow that asks more than the test
// expects is caught instead of silently answered.
class RecordingPrompter : public Prompter
{
public:
    enum class Kind { Info, Ask, Input, Status };
    struct Entry
    {
        Kind kind;
        QString text;
        QString caption;
    };

    void info(const QString &text, const QString &caption) override;
    bool ask(const QString &text, const QString &caption) override;
    std::optional<QString> input(const QString &caption, const QString &prompt,
                                 const QString &initial) override;
    void status(const QString &text) override;

    void answerAsk(bool yes) { m_askAnswers.enqueue(yes); }
    void answerInput(std::optional<QString> answer) { m_inputAnswers.enqueue(answer); }

    const QList<Entry> &entries() const { return m_entries; }
    // The info and ask texts in order, without status lines.
    QStringList messages() const;
    void clear() { m_entries.clear(); }

private:
    QList<Entry> m_entries;
    QQueue<bool> m_askAnswers;
    QQueue<std::optional<QString>> m_inputAnswers;
};

} // namespace fm::test
