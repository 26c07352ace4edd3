/*
 * Turns a QLineEdit into a number field: a validator accepts only digits and dots, and an event
 * filter handles focus and typing. Both objects are parented to the edit, so they live and die
 * with it.
 */
#include "numberfield.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace fm::ui {

namespace {

class NumberFieldFilter : public QObject
{
public:
    explicit NumberFieldFilter(QLineEdit *edit)
        : QObject(edit)
        , m_edit(edit)
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_edit)
            return false;
        if (event->type() == QEvent::FocusIn) {
            // After the mouse press that gave the focus has placed the cursor.
            QTimer::singleShot(0, m_edit, [edit = m_edit] {
                // The focus may already have left again when the timer fires; in that case nothing
                // is selected.
                if (edit->hasFocus())
                    edit->selectAll();
            });
        } else if (event->type() == QEvent::KeyPress) {
            const QString typed = static_cast<QKeyEvent *>(event)->text();
            // Only when the whole text is a lone "0", nothing is selected and the field is
            // editable, the text is cleared before the edit handles the key. So typing "4" gives
            // "4". A dot is no digit, so "0" then "." gives "0.".
            if (typed.size() == 1 && typed.front().isDigit() && m_edit->text() == QLatin1String("0")
                && !m_edit->hasSelectedText() && !m_edit->isReadOnly())
                m_edit->clear();
        }
        // Returning false lets the edit itself still handle every event.
        return false;
    }

private:
    QLineEdit *m_edit;
};

} // namespace

void MakeNumberField(QLineEdit *edit)
{
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*")), edit));
    edit->installEventFilter(new NumberFieldFilter(edit));
}

} // namespace fm::ui
