#include "focushighlighter.h"

#include <QEvent>
#include <QWidget>

namespace fm::ui {

FocusHighlighter::FocusHighlighter(QObject *parent)
    : QObject(parent)
{}

void FocusHighlighter::watch(QWidget *field)
{
    field->installEventFilter(this);
}

bool FocusHighlighter::eventFilter(QObject *watched, QEvent *event)
{
    auto *field = qobject_cast<QWidget *>(watched);
    if (field && event->type() == QEvent::FocusIn)
        field->setStyleSheet(QStringLiteral("background-color: rgb(255, 176, 142);"));
    if (field && event->type() == QEvent::FocusOut) {
        field->setStyleSheet(QStringLiteral("background-color: white;"));
        if (m_onLeft)
            m_onLeft(field);
    }
    return QObject::eventFilter(watched, event);
}

QValidator *NameFilter(QObject *parent)
{
    return new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[^%'\\[\\]]*")),
                                           parent);
}

} // namespace fm::ui
