/*
 * Lets the operator pick a folder from a tree of the file system and hands it back ending in "/".
 * The constructor opens the tree at the nearest existing folder at or above the starting path.
 * Every change of the current tree item goes through choose, which keeps the path in m_folder and
 * shows it, with native separators and a trailing slash, under the tree. ChooseFolder runs the
 * dialog modally and maps cancel to nullopt.
 */
#include "tform_dir.h"

#include "core/backup/messages.h"
#include "ui/documents/dialogbutton.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTreeView>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

namespace msg = backup::messages;

// For example, "/srv/bak" becomes "/srv/bak/", and a path that already ends in "/" is left as it
// is.
QString WithSlash(QString folder)
{
    folder = QDir::fromNativeSeparators(folder);
    if (!folder.endsWith(u'/'))
        folder.append(u'/');
    return folder;
}

// A typed folder may be gone or never have existed; the tree opens at what is left of it.
QString ExistingFolder(const QString &start)
{
    QString path = QDir::cleanPath(QDir::fromNativeSeparators(start.trimmed()));
    // Climbs one level at a time. If only "/srv" exists, "/srv/old/bak" becomes "/srv/old" and
    // then "/srv". The loop also stops when path() returns its own input, which happens at the
    // root.
    while (!path.isEmpty() && path != QStringLiteral(".") && !QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        if (parent == path)
            break;
        path = parent;
    }
    // An empty, relative or still-missing result opens at the home folder. For example, "" or
    // "bak" both start there.
    return QFileInfo(path).isDir() && QDir::isAbsolutePath(path) ? path : QDir::homePath();
}

} // namespace

TForm_DIR::TForm_DIR(const QString &start, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(msg::kChooseFolderCaption);
    setWindowFlag(Qt::WindowStaysOnTopHint);

    m_model = new QFileSystemModel(this);
    // Only folders and drives are listed, and "." and ".." are kept out of the tree.
    m_model->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    m_model->setRootPath(QDir::rootPath());
    m_tree = new QTreeView(this);
    m_tree->setObjectName(QStringLiteral("folders"));
    m_tree->setModel(m_model);
    m_tree->setHeaderHidden(true);
    // Only the name column stays; every other column the model offers is hidden.
    for (int column = 1; column < m_model->columnCount(); ++column)
        m_tree->hideColumn(column);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // currentChanged follows both mouse and keyboard moves, so the label tracks the current item.
    // An invalid index leaves the last choice standing.
    connect(m_tree->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    choose(m_model->filePath(current));
            });

    auto *chosenRow = new QHBoxLayout;
    chosenRow->addWidget(new QLabel(msg::kChosenFolderLabel, this));
    m_chosen = new QLabel(this);
    m_chosen->setObjectName(QStringLiteral("chosen"));
    m_chosen->setTextInteractionFlags(Qt::TextSelectableByMouse);
    chosenRow->addWidget(m_chosen, 1);

    auto *bar = new QHBoxLayout;
    bar->addStretch();
    QPushButton *save = AddDialogButton(bar, this, msg::kSave, "save");
    // Enter in the tree chooses the folder.
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TForm_DIR::accept);
    connect(AddDialogButton(bar, this, msg::kCancel, "cancel"), &QPushButton::clicked, this,
            &TForm_DIR::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tree, 1);
    layout->addLayout(chosenRow);
    layout->addLayout(bar);
    resize(420, 480);

    const QModelIndex first = m_model->index(ExistingFolder(start));
    m_tree->setCurrentIndex(first);
    m_tree->scrollTo(first, QAbstractItemView::PositionAtCenter);
    // choose is also called directly, so m_folder and the label are set even if setting the
    // current index emits no change.
    choose(m_model->filePath(first));
    m_tree->setFocus();
}

QString TForm_DIR::folder() const
{
    return WithSlash(m_folder);
}

void TForm_DIR::choose(const QString &path)
{
    m_folder = path;
    m_chosen->setText(QDir::toNativeSeparators(WithSlash(path)));
}

std::optional<QString> ChooseFolder(QWidget *parent, const QString &start)
{
    TForm_DIR dialog(start, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.folder();
}

} // namespace fm::ui
