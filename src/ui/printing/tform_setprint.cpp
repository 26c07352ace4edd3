/*
 * Lists the factory templates, opens the designer on a template's working file, and restores a
 * working file from its factory copy. The list is refilled each time the dialog is shown.
 * m_entries keeps the same order as the list rows, so a row number indexes its entry directly. A
 * help pane beside the list can be shown or hidden, which switches the fixed window size between
 * narrow and wide.
 */
#include "tform_setprint.h"

#include "core/common/prompter.h"
#include "core/printing/messages.h"
#include "core/startup/session.h"
#include "reportdesigner.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = printing::messages;

constexpr int kNarrowWidth = 327;
constexpr int kWideWidth = 610;
constexpr int kHeight = 430;
constexpr int kMargin = 8;

} // namespace

TForm_SETprint::TForm_SETprint(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kSetPrintCaption);
    auto *leftPanel = new QWidget;
    // The left panel takes the narrow width minus both side margins, 327 − 2 × 8 = 311, so it
    // fills the window exactly while help is hidden.
    leftPanel->setFixedWidth(kNarrowWidth - 2 * kMargin);
    auto *left = new QVBoxLayout(leftPanel);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(new QLabel(msg::kTemplateList));
    m_list = new QListWidget;
    m_list->setObjectName(QStringLiteral("templates"));
    left->addWidget(m_list, 1);
    m_folder = new QLabel;
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setWordWrap(true);
    left->addWidget(m_folder);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &TForm_SETprint::editSelected);

    // Each caption is paired with a member function. The loop below connects them in this order
    // and lays them out two to a row, so indices 0 to 3 land in cells (0,0), (0,1), (1,0) and
    // (1,1).
    const std::pair<QString, void (TForm_SETprint::*)()> buttons[] = {
        {msg::kEditTemplate, &TForm_SETprint::editSelected},
        {msg::kRestoreTemplate, &TForm_SETprint::restoreSelected},
        {msg::kUsageHelp, &TForm_SETprint::toggleHelp},
        {msg::kExit, &TForm_SETprint::reject},
    };
    auto *grid = new QGridLayout;
    int index = 0;
    for (const auto &[caption, action] : buttons) {
        auto *button = new QPushButton(caption);
        // Without auto-default, a button does not become the dialog's default when it takes focus,
        // so Enter does not press it.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, action);
        grid->addWidget(button, index / 2, index % 2);
        ++index;
    }
    left->addLayout(grid);

    m_help = new QTextEdit;
    m_help->setReadOnly(true);
    m_help->setPlainText(msg::kMarkerHelp);
    m_help->hide();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->addWidget(leftPanel);
    layout->addWidget(m_help, 1);
    setFixedSize(kNarrowWidth, kHeight);
}

void TForm_SETprint::showEvent(QShowEvent *event)
{
    // The list is filled before the base handler runs, on every show, so templates added or
    // restored since the last showing appear.
    fillList();
    QDialog::showEvent(event);
}

void TForm_SETprint::fillList()
{
    m_entries = printing::FactoryTemplates(m_session.folder.home);
    m_list->clear();
    for (const printing::TemplateEntry &entry : m_entries)
        m_list->addItem(entry.shownName);
    m_folder->setText(QDir::toNativeSeparators(printing::TemplateFolder(m_session.folder.home))
                      + QDir::separator());
}

const printing::TemplateEntry *TForm_SETprint::selectedEntry()
{
    const int row = m_list->currentRow();
    // Two things must hold: the current row must lie within the entries, and that row's item must
    // be selected. A current item that has been deselected counts as nothing chosen, and the user
    // is asked to pick a template.
    if (row < 0 || row >= m_entries.size() || !m_list->currentItem()->isSelected()) {
        m_session.prompter->info(msg::kChooseTemplate, msg::kCaptionHint);
        return nullptr;
    }
    return &m_entries[row];
}

void TForm_SETprint::editSelected()
{
    const printing::TemplateEntry *entry = selectedEntry();
    if (!entry)
        return;
    const QString home = m_session.folder.home;
    // The file is edited in the template folder and started from the factory folder, under the
    // same file name. open() makes the designer window-modal and returns at once; WA_DeleteOnClose
    // frees it when it closes.
    auto *designer = new ReportDesigner(
        QDir(printing::TemplateFolder(home)).filePath(entry->fileName), *m_session.prompter, this,
        QDir(printing::FactoryTemplateFolder(home)).filePath(entry->fileName));
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->open();
}

void TForm_SETprint::restoreSelected()
{
    if (const printing::TemplateEntry *entry = selectedEntry())
        printing::RestoreTemplate(*m_session.prompter, m_session.folder.home, *entry);
}

void TForm_SETprint::toggleHelp()
{
    // Showing help widens the window to 610 and hiding it narrows it back to 327; the height stays
    // 430.
    const bool show = m_help->isHidden();
    m_help->setVisible(show);
    setFixedSize(show ? kWideWidth : kNarrowWidth, kHeight);
}

void OpenReportDesignWindow(Session &session, QWidget *parent)
{
    TForm_SETprint window(session, parent);
    window.exec();
}

} // namespace fm::ui
