#pragma once

#include <QDialog>

#include <optional>

class QFileSystemModel;
class QLabel;
class QTreeView;

namespace fm::ui {

// "请选择目录": the folder tree of this computer, the chosen folder shown under it. Stays on
// top of the other windows so it is not lost behind the program while the operator looks.
class TForm_DIR : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_DIR(const QString &start, QWidget *parent = nullptr);

    // The chosen folder, always ending with "/".
    QString folder() const;

private:
    void choose(const QString &path);

    QFileSystemModel *m_model = nullptr;
    QTreeView *m_tree = nullptr;
    QLabel *m_chosen = nullptr;
    QString m_folder;
};

// The folder the operator chose, starting at `start` (or the nearest folder above it that
// exists); nullopt when cancelled.
std::optional<QString> ChooseFolder(QWidget *parent, const QString &start);

} // namespace fm::ui
