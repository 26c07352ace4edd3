#pragma once

#include <QDialog>

class QComboBox;
class QListWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// The colour (or size) group editor "颜色组设置" / "尺码组设置": a group name (chosen or
// typed) and its members. "保存" stores the group; "确 定" stores it and closes with the
// group chosen.
class TForm_setYSZ : public QDialog
{
    Q_OBJECT

public:
    // `kind` is "颜色" or "尺码".
    TForm_setYSZ(Session &session, const QString &kind, QWidget *parent = nullptr);

    QString groupName() const;

private:
    void loadMembers();
    void addMember();
    void deleteMember();
    bool store();

    Session &m_session;
    QString m_kind;
    QComboBox *m_group = nullptr;
    QListWidget *m_members = nullptr;
};

} // namespace fm::ui
