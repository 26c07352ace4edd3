#pragma once

#include "core/till/members.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;

namespace fm::ui {

// The member's consumption password box. In check mode the till asks for the password of
// a protected member before the member is used; in set mode the customer window asks for
// the old password and the new one twice, with the caption, prompt and label the core
// gives. Clearing a password asks nothing, so it has no mode here.
class TForm_setxfmm : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Check, Set };

    explicit TForm_setxfmm(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QLineEdit *passwordField() const { return m_password; }
    QString password() const;
    void setTexts(const QString &caption, const QString &prompt, const QString &label);

    // Check mode, modally over `parent`: the typed password, nothing when cancelled.
    static std::optional<QString> AskConsumptionPassword(QWidget *parent);
    // Set mode: the asker that SetConsumptionPassword calls, each question a box over
    // `parent`.
    static till::SecretAsker Asker(QWidget *parent);

private:
    Mode m_mode;
    QLabel *m_prompt = nullptr;
    QLabel *m_label = nullptr;
    QLineEdit *m_password = nullptr;
};

} // namespace fm::ui
