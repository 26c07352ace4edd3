#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace fm::ui {

// The small password box: the opener's caption, a prompt, and one input shown as "*".
class TForm_pass : public QDialog
{
    Q_OBJECT

public:
    TForm_pass(const QString &caption, const QString &prompt, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString text() const;

    // Asks modally over `parent`; nothing when cancelled.
    static std::optional<QString> Ask(const QString &caption, const QString &prompt,
                                      QWidget *parent);

private:
    QLineEdit *m_field = nullptr;
};

} // namespace fm::ui
