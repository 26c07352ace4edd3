/*
 * Grants areas to one operator. Two lists hold the ungranted and granted area names, filled once
 * by SplitAreaGrant from the operator's stored areas and all area names. Grant and revoke move the
 * selected name between the lists, while add and delete change the set of area names through the
 * core. The grant is written only when the dialog finishes: done() saves both lists with
 * SaveAreaGrant, and only if the load succeeded.
 */
#include "tform_pqsq.h"

#include "core/access/operators.h"
#include "core/common/prompter.h"
#include "core/mainwindow/messages.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace fm::ui {

namespace msg = mainwindow::messages;

namespace {

// Item texts in the order the list shows them.
QStringList Texts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts.append(list->item(i)->text());
    return texts;
}

// Moves the selected item; false (after the message) when nothing is selected.
bool MoveSelected(Prompter &prompter, QListWidget *from, QListWidget *to, const QString &message)
{
    const QList<QListWidgetItem *> selected = from->selectedItems();
    if (selected.isEmpty()) {
        prompter.info(message, msg::kSystemHint);
        return false;
    }
    // Only the first selected item moves; takeItem removes it from the source list and addItem
    // appends it to the end of the target list.
    to->addItem(from->takeItem(from->row(selected.first())));
    return true;
}

// Buttons made here are not auto-default, so Enter does not press them.
QPushButton *Button(const QString &text, TForm_pqsq *dialog, void (TForm_pqsq::*slot)())
{
    auto *button = new QPushButton(text);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, dialog, slot);
    return button;
}

} // namespace

TForm_pqsq::TForm_pqsq(Session &session, const QString &login, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
    , m_login(login)
{
    setWindowTitle(msg::kAreaGrantCaption);
    setModal(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(msg::kGrantedOperatorLabel + login));
    layout->addWidget(buildLists());
    auto *exitButton = new QPushButton(msg::kAreaGrantExit);
    exitButton->setAutoDefault(false);
    // Exit accepts, but any way of leaving the dialog goes through done(), which saves.
    connect(exitButton, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(exitButton, 0, Qt::AlignRight);
    resize(520, 400);
    load();
}

// Ungranted on the left, granted on the right, so "授权 >>" points where the area goes.
QWidget *TForm_pqsq::buildLists()
{
    auto *panel = new QWidget;
    auto *grid = new QGridLayout(panel);
    m_ungranted = new QListWidget;
    m_ungranted->setObjectName("ungranted");
    m_granted = new QListWidget;
    m_granted->setObjectName("granted");
    auto *moves = new QVBoxLayout;
    moves->addStretch();
    moves->addWidget(Button(msg::kGrantArea, this, &TForm_pqsq::grant));
    moves->addWidget(Button(msg::kRevokeArea, this, &TForm_pqsq::revoke));
    moves->addStretch();
    auto *edits = new QHBoxLayout;
    edits->addWidget(Button(msg::kAddArea, this, &TForm_pqsq::addArea));
    edits->addWidget(Button(msg::kDeleteArea, this, &TForm_pqsq::deleteArea));
    edits->addStretch();
    grid->addWidget(new QLabel(msg::kUngrantedAreasLabel), 0, 0);
    grid->addWidget(new QLabel(msg::kGrantedAreasLabel), 0, 2);
    grid->addWidget(m_ungranted, 1, 0);
    grid->addLayout(moves, 1, 1);
    grid->addWidget(m_granted, 1, 2);
    grid->addLayout(edits, 2, 0);
    return panel;
}

void TForm_pqsq::load()
{
    // The operator comes from the main connection and the area names from the member connection;
    // if either read fails, both lists stay empty and m_loaded stays false, so nothing is saved
    // later.
    const auto row = FindOperator(m_session.connections.MainConnection(), m_login);
    const auto areas = AreaNames(m_session.connections.MemberConnection());
    if (!row || !areas)
        return;
    // The operator's stored areas are split against all names into the granted and ungranted
    // lists.
    const AreaLists lists = SplitAreaGrant(row->areas, *areas);
    m_granted->addItems(lists.granted);
    m_ungranted->addItems(lists.ungranted);
    m_loaded = true;
}

void TForm_pqsq::grant()
{
    MoveSelected(*m_session.prompter, m_ungranted, m_granted, msg::kSelectAreaToGrant);
}

void TForm_pqsq::revoke()
{
    MoveSelected(*m_session.prompter, m_granted, m_ungranted, msg::kSelectAreaToRevoke);
}

void TForm_pqsq::addArea()
{
    // A new area starts in the ungranted list.
    if (const auto name = AddArea(m_session))
        m_ungranted->addItem(*name);
}

void TForm_pqsq::deleteArea()
{
    // Only an ungranted area can be deleted here.
    const QList<QListWidgetItem *> selected = m_ungranted->selectedItems();
    if (selected.isEmpty()) {
        m_session.prompter->info(msg::kSelectAreaToDelete, msg::kSystemHint);
        return;
    }
    // The item is removed only when the core reports the deletion; deleting a QListWidgetItem also
    // takes it out of its list.
    if (DeleteArea(m_session, selected.first()->text()))
        delete selected.first();
}

void TForm_pqsq::done(int result)
{
    if (m_loaded) {
        m_loaded = false; // once, however the dialog is left
        // Both lists are passed in their shown order, granted first.
        SaveAreaGrant(m_session, m_login, {Texts(m_granted), Texts(m_ungranted)});
    }
    QDialog::done(result);
}

} // namespace fm::ui
