/*
 * Lists the saved disassembly template keys and either hands one back or deletes one. refresh
 * reloads the list and makes the first key current, so choose and deleteTemplate can act on
 * currentKey without further setup. choose stores the key and accepts; chosenKey reads it
 * afterwards.
 */
#include "tform_dymb.h"

#include "assemblymessages.h"
#include "core/common/prompter.h"
#include "core/startup/session.h"
#include "core/warehouse/assembly.h"
#include "ui/documents/dialogbutton.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace fm::ui {

namespace text = assemblytext;

Tform_dymb::Tform_dymb(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(text::kTemplatesCaption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("templates"));
    // Activating an item, by Enter or a double-click, does the same as the choose button.
    connect(m_list, &QListWidget::itemActivated, this, &Tform_dymb::choose);

    auto *buttons = new QHBoxLayout;
    connect(AddDialogButton(buttons, this, text::kChooseTemplate, "choose"), &QPushButton::clicked,
            this, &Tform_dymb::choose);
    connect(AddDialogButton(buttons, this, text::kDeleteTemplate, "deleteTemplate"),
            &QPushButton::clicked, this, &Tform_dymb::deleteTemplate);
    connect(AddDialogButton(buttons, this, text::kCloseEsc, "close"), &QPushButton::clicked, this,
            &Tform_dymb::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    resize(420, 360);
    refresh();
    m_list->setFocus();
}

// A failed read lists nothing.
void Tform_dymb::refresh()
{
    m_list->clear();
    m_list->addItems(warehouse::AssemblyTemplateKeys(m_session).value_or(QStringList{}));
    // Making the first key current lets choose work at once without a click.
    if (m_list->count() > 0)
        m_list->setCurrentRow(0);
}

QString Tform_dymb::currentKey() const
{
    const QListWidgetItem *item = m_list->currentItem();
    // With no current item the key is empty.
    return item ? item->text() : QString();
}

void Tform_dymb::choose()
{
    m_chosen = currentKey();
    // An empty key leaves the dialog open, and m_chosen stays empty.
    if (!m_chosen.isEmpty())
        accept();
}

void Tform_dymb::deleteTemplate()
{
    const QString key = currentKey();
    if (key.isEmpty()
        || !m_session.prompter->ask(text::kDeleteTemplateQuestion, text::kPromptCaption))
        return;
    warehouse::DeleteAssemblyTemplate(m_session, key);
    // The list is re-read so the deleted key disappears, and the current row goes back to the
    // first key.
    refresh();
    m_list->setFocus();
}

} // namespace fm::ui
