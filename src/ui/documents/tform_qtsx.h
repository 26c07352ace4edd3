#pragma once

#include <QDialog>

class QLabel;
class QTableWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// The free-attribute window "其他属性": the attribute names of a document type (stored
// under `namesKey`, type + "属性") with one document's values (under `valuesKey`, number +
// "属性"). View-only, as the record query opens it, it offers neither "确定" nor
// "增加项目", so nothing can be saved.
class TForm_qtsx : public QDialog
{
    Q_OBJECT

public:
    TForm_qtsx(Session &session, QString namesKey, QString valuesKey, bool viewOnly,
               QWidget *parent = nullptr);

    void setTitle(const QString &title);
    QTableWidget *table() const { return m_table; }

public slots:
    void save();
    void editNames();

private:
    void load();

    Session &m_session;
    QString m_namesKey;
    QString m_valuesKey;
    bool m_viewOnly = false;
    QLabel *m_title = nullptr;
    QTableWidget *m_table = nullptr;
};

} // namespace fm::ui
