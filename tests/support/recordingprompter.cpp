/*
 * Implements the recording prompter. Every call first appends an entry; ask and input then pop the
 * next scripted answer, and fail the running test when their queue is empty.
 */
#include "recordingprompter.h"

#include <QTest>

namespace fm::test {

void RecordingPrompter::info(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Info, text, caption});
}

bool RecordingPrompter::ask(const QString &text, const QString &caption)
{
    m_entries.append({Kind::Ask, text, caption});
    if (m_askAnswers.isEmpty()) {
        // qFail marks the test failed. The false returned lets the flow under test go on as if the
        // operator had said no.
        QTest::qFail(qPrintable("unexpected question: " + text), __FILE__, __LINE__);
        return false;
    }
    return m_askAnswers.dequeue();
}

std::optional<QString> RecordingPrompter::input(const QString &caption, const QString &prompt,
                                                const QString &initial)
{
    // The initial text is ignored: answers come only from the queue, and a queued nullopt stands
    // for a cancelled box.
    Q_UNUSED(initial);
    m_entries.append({Kind::Input, prompt, caption});
    if (m_inputAnswers.isEmpty()) {
        QTest::qFail(qPrintable("unexpected input box: " + prompt), __FILE__, __LINE__);
        return std::nullopt;
    }
    return m_inputAnswers.dequeue();
}

void RecordingPrompter::status(const QString &text)
{
    m_entries.append({Kind::Status, text, {}});
}

QStringList RecordingPrompter::messages() const
{
    QStringList texts;
    for (const Entry &entry : m_entries) {
        // Only Info and Ask are kept, so input prompts and status lines never show up in
        // messages().
        if (entry.kind == Kind::Info || entry.kind == Kind::Ask)
            texts.append(entry.text);
    }
    return texts;
}

} // namespace fm::test
