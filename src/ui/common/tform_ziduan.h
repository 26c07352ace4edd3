#pragma once

#include "core/layout/gridlayout.h"

#include <QDialog>

class QCheckBox;
class QPushButton;
class QTableView;

namespace fm {
class Prompter;
}

namespace fm::ui {

class FieldSettingsModel;

// The column settings window of one grid key: the stored columns with alias, shown mark
// and width, reordered by dragging a name (or Ctrl+Up / Ctrl+Down). "保存" replaces the
// stored layout; "初始化" (系统管理员 only) forgets it so the next load starts from the
// grid's design. The opener reloads its grid when outcome() is Saved.
class TForm_ziduan : public QDialog
{
    Q_OBJECT

public:
    enum class Outcome { Cancelled, Saved, Initialised };

    TForm_ziduan(const GridEnvironment &environment, const QString &key, Prompter &prompter,
                 QWidget *parent = nullptr);
    ~TForm_ziduan() override;

    Outcome outcome() const { return m_outcome; }
    FieldSettingsModel *fieldModel() const { return m_model; }
    QTableView *fieldView() const { return m_view; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *createButtons();
    void moveCurrentRow(int step);
    bool followDrag(QEvent *event);
    void SaveClick();
    void InitialiseClick();

    GridEnvironment m_environment;
    QString m_key;
    Prompter &m_prompter;
    FieldSettingsModel *m_model = nullptr;
    QTableView *m_view = nullptr;
    QCheckBox *m_forbidHiding = nullptr;
    QPushButton *m_initialise = nullptr;
    Outcome m_outcome = Outcome::Cancelled;
    int m_dragRow = -1;
};

} // namespace fm::ui
