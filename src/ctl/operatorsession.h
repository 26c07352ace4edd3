#pragma once

#include "commandcontext.h"
#include "core/common/prompter.h"
#include "core/db/rowset.h"
#include "core/startup/session.h"

#include <QJsonObject>
#include <QStringList>

#include <functional>

namespace fm::ctl {

// Collects what the core would show in message boxes. Questions get the scripted answer
// (No unless the command itself is the operator's confirmation); input boxes are
// cancelled, as nobody is there to answer them.
class CollectingPrompter : public Prompter
{
public:
    explicit CollectingPrompter(bool answer = false)
        : m_answer(answer)
    {}

    void info(const QString &text, const QString &) override { messages.append(text); }
    bool ask(const QString &text, const QString &) override
    {
        messages.append(text);
        return m_answer;
    }
    std::optional<QString> input(const QString &, const QString &, const QString &) override
    {
        return std::nullopt;
    }
    void status(const QString &) override {}

    QStringList messages;

private:
    bool m_answer;
};

// Prints {"ok":..., "messages":[...]} plus `extra` members on one line; the exit code.
int ReportJson(bool ok, const QStringList &messages, const QJsonObject &extra = {});

// Prints one compact JSON object per row on standard output (times as ISO text).
void PrintJsonRows(const db::RowSet &rows);

// Starts like the program does (shared database through the configured address) and logs
// the operator in; false with the reason in the prompter's messages.
bool OpenOperatorSession(Session &session, const Credentials &given);

// Runs `command` as the operator of --user/--password, questions answered with `confirm`,
// and prints its result with every message it gave. `extra` starts as given; the command
// may add members (a balance, a number, the files made).
int RunAsOperator(const CommandContext &context,
                  const std::function<bool(Session &, QJsonObject *extra)> &command,
                  bool confirm = false, QJsonObject extra = {});

// The JSON object of a FILE argument, or of standard input for "-"; false with the reason.
bool ReadJsonArgument(const QString &source, QJsonObject *json, QString *error);

} // namespace fm::ctl
