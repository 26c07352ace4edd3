/*
 * An event filter that restyles each watched widget as it gains or loses focus and calls an
 * optional callback on every loss of focus, plus the validator used by name and code fields.
 */
#include "focushighlighter.h"

#include <QEvent>
#include <QWidget>

namespace fm::ui {

FocusHighlighter::FocusHighlighter(QObject *parent, const QColor &colour)
    : QObject(parent)
    , m_focusStyle(QStringLiteral("background-color: rgb(%1, %2, %3);")
                       .arg(colour.red())
                       .arg(colour.green())
                       .arg(colour.blue()))
{}

void FocusHighlighter::watch(QWidget *field)
{
    field->installEventFilter(this);
}

bool FocusHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (field && event->type() == QEvent::FocusIn)
        field->setStyleSheet(m_focusStyle);
    if (field && event->type() == QEvent::FocusOut) {
        field->setStyleSheet(QStringLiteral("background-color: white;"));
        if (m_onLeft)
            m_onLeft(field);
    }
    // Returning the base result lets every event still reach the field.
    return QObject::eventFilter(watched, event);
}

QValidator *NameFilter(QObject *parent)
{
    // The validator matches the whole input, so any text containing one of the four excluded
    // characters is refused.
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^%'\\[\\]]*")),
                                           parent);
}

} // namespace fm::ui
