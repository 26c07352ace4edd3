#pragma once

#include <QDialog>

class QPlainTextEdit;

namespace fm::ui {

// The raw settings editor of the service menu: the settings file as text.
class TForm_setfino : public QDialog
{
    Q_OBJECT

public:
    explicit TForm_setfino(const QString &settingsFile, QWidget *parent = nullptr);

private:
    void save();

    QString m_path;
    QPlainTextEdit *m_text = nullptr;
};

} // namespace fm::ui
