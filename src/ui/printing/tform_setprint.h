#pragma once

#include "core/printing/reportfiles.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QTextEdit;

namespace fm {
struct Session;
}

namespace fm::ui {

// "报表设计": lists the factory templates, opens the designer on the working copy of one
// and restores a working copy from its factory copy.
class TForm_SETprint : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_SETprint(Session &session, QWidget *parent = nullptr);

    // "编辑报表": the designer opens window-modal on print/<name>.prt.
    void editSelected();
    // "恢复报表".
    void restoreSelected();
    // "使用帮助": shows or hides the marker help beside the list.
    void toggleHelp();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fillList();
    const printing::TemplateEntry *selectedEntry();

    Session &m_session;
    QList<printing::TemplateEntry> m_entries;
    QListWidget *m_list = nullptr;
    QLabel *m_folder = nullptr;
    QTextEdit *m_help = nullptr;
};

void OpenReportDesignWindow(Session &session, QWidget *parent);

} // namespace fm::ui
