#pragma once

#include <QDialog>

class QListWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "调用模板": the saved disassembly templates. "选择 Enter", Enter or a double-click hands the
// current template's key back (accepted); "删除模板" deletes it after asking; Esc closes.
class Tform_dymb : public QDialog
{
    Q_OBJECT

public:
    Tform_dymb(Session &session, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QString chosenKey() const { return m_chosen; }

public slots:
    void refresh();
    void choose();
    void deleteTemplate();

private:
    QString currentKey() const;

    Session &m_session;
    QListWidget *m_list = nullptr;
    QString m_chosen;
};

} // namespace fm::ui
