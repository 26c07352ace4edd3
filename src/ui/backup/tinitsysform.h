#pragma once

#include <QDialog>
#include <QList>

class QCheckBox;

namespace fm {
struct Session;
}

namespace fm::ui {

// "系统初始化设置": empties the data groups whose "保留…" box the operator unticks; every
// box is ticked on opening, so nothing is emptied by accident.
class TInitSysForm : public QDialog
{
    Q_OBJECT

public:
    explicit TInitSysForm(Session &session, QWidget *parent = nullptr);

public slots:
    void initialise();

private:
    Session &m_session;
    QList<QCheckBox *> m_keep; // in the order of backup::DataGroups()
};

// Opens the window, or brings the open one to the front.
void OpenInitialisation(Session &session, QWidget *parent);

} // namespace fm::ui
