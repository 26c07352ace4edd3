#pragma once

#include <QDialog>

#include <optional>

class QLineEdit;

namespace fm::ui {

// The member's consumption password box. In check mode the till asks for the password of
// a protected member before the member is used; the member window's modes that set or
// clear the password take their place in Mode.
class TForm_setxfmm : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Check };

    explicit TForm_setxfmm(Mode mode, QWidget *parent = nullptr);

    Mode mode() const { return m_mode; }
    QLineEdit *passwordField() const { return m_password; }
    QString password() const;

    // Check mode, modally over `parent`: the typed password, nothing when cancelled.
    static std::optional<QString> AskConsumptionPassword(QWidget *parent);

private:
    Mode m_mode;
    QLineEdit *m_password = nullptr;
};

} // namespace fm::ui
