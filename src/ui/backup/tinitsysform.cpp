/*
 * Builds the initialisation dialog: one ticked check box per entry of backup::DataGroups(), stored
 * in m_keep in the same order. On confirm, the groups whose boxes are unticked go to
 * backup::InitialiseData together with the session. OpenInitialisation allows a single such window
 * among the top-level widgets and brings an open one forward instead of building another.
 */
#include "tinitsysform.h"

#include "core/backup/initialisation.h"
#include "core/backup/messages.h"
#include "ui/documents/dialogbutton.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = backup::messages;

} // namespace

TInitSysForm::TInitSysForm(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kInitialisationCaption);
    auto *layout = new QVBoxLayout(this);
    auto *heading = new QLabel(msg::kInitialisationHeading, this);
    heading->setObjectName(QStringLiteral("heading"));
    heading->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    layout->addWidget(heading);
    layout->addWidget(new QLabel(msg::kInitialisationText1, this));
    layout->addWidget(new QLabel(msg::kInitialisationText2, this));
    layout->addSpacing(8);
    // The order of this loop matters: initialise() pairs m_keep[i] with groups[i] by index, so
    // boxes must be appended in the order DataGroups() yields them.
    for (const backup::DataGroupInfo &group : backup::DataGroups()) {
        auto *box = new QCheckBox(group.option, this);
        box->setObjectName(group.name);
        // Ticked means keep, so a group is cleared only when the operator unticks its box.
        box->setChecked(true);
        layout->addWidget(box);
        m_keep.append(box);
    }
    layout->addStretch();
    auto *bar = new QHBoxLayout;
    bar->addStretch();
    connect(AddDialogButton(bar, this, msg::kConfirm, "confirm"), &QPushButton::clicked, this,
            &TInitSysForm::initialise);
    connect(AddDialogButton(bar, this, msg::kClose, "close"), &QPushButton::clicked, this,
            &TInitSysForm::close);
    layout->addLayout(bar);
    m_keep.constFirst()->setFocus();
}

void TInitSysForm::initialise()
{
    QList<backup::DataGroup> clear;
    const QList<backup::DataGroupInfo> &groups = backup::DataGroups();
    for (qsizetype i = 0; i < groups.size(); ++i) {
        // Example: with three groups and only the second box unticked, clear holds just
        // groups[1].group.
        if (!m_keep[i]->isChecked())
            clear.append(groups[i].group);
    }
    backup::InitialiseData(m_session, clear);
}

void OpenInitialisation(Session &session, QWidget *parent)
{
    // Searches every top-level widget, so a window opened under any parent is found and shown
    // again.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *open = qobject_cast<TInitSysForm *>(widget)) {
            open->showNormal();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto *window = new TInitSysForm(session, parent);
    // The window deletes itself on close, so the next call builds a fresh one with every box
    // ticked again.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace fm::ui
