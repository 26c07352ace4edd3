#pragma once

#include "core/startup/session.h"

#include <QDialog>

class QListWidget;

namespace fm::ui {

// The area grant of one operator: areas move between the ungranted and the granted list,
// areas can be added and deleted, and every way out of the dialog stores the grant. When the
// operator or the area list could not be read, nothing is stored, so a failed read never
// turns into a grant of every area.
class TForm_pqsq : public QDialog
{
    Q_OBJECT

public:
    TForm_pqsq(Session &session, const QString &login, QWidget *parent = nullptr);

    void done(int result) override;

private:
    QWidget *buildLists();
    void load();
    void grant();
    void revoke();
    void addArea();
    void deleteArea();

    Session &m_session;
    QString m_login;
    bool m_loaded = false;
    QListWidget *m_granted = nullptr;
    QListWidget *m_ungranted = nullptr;
};

} // namespace fm::ui
