/*
 * Small helpers for building query and entry windows and for routing the Enter key. The two Enter
 * helpers are meant to be called from a window's key handling. Their result tells the caller
 * whether the key was consumed.
 */
#include "formwidgets.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace fm::ui {

namespace {

bool IsEnter(const QKeyEvent *event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

} // namespace

QLabel *NamedLabel(const QString &text, const QString &name, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QComboBox *ChoiceBox(const QString &name, const QStringList &items, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(name);
    // The empty first item means index 0 filters nothing.
    box->addItem(QString());
    box->addItems(items);
    box->setMinimumContentsLength(8);
    return box;
}

QLineEdit *TextBox(const QString &name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMinimumWidth(110);
    return edit;
}

bool EnterRunsQuery(QWidget *window, QKeyEvent *event, std::initializer_list<const QWidget *> grids,
                    const std::function<void()> &query)
{
    QWidget *focus = window->focusWidget();
    // Enter inside a grid is left to the grid, so it can still activate a row.
    if (!IsEnter(event) || !focus || std::find(grids.begin(), grids.end(), focus) != grids.end())
        return false;
    if (auto *button = qobject_cast<QPushButton *>(focus))
        button->click();
    else
        query();
    return true;
}

bool EnterMovesOn(QWidget *window, QKeyEvent *event, QWidget *lastField,
                  const std::function<void()> &confirm)
{
    if (!IsEnter(event))
        return false;
    QWidget *focus = window->focusWidget();
    // With no focus widget the Enter key is consumed and nothing happens.
    if (!focus)
        return true;
    if (auto *button = qobject_cast<QPushButton *>(focus)) {
        button->click();
        return true;
    }
    if (focus == lastField) {
        confirm();
        return true;
    }
    // Walks the focus chain as Tab does, skipping widgets of other windows and those that are
    // hidden, disabled or take no Tab focus. It stops after a full circle with the focus
    // unchanged.
    for (QWidget *next = focus->nextInFocusChain(); next != focus;
         next = next->nextInFocusChain()) {
        if (next->window() == window && next->isVisible() && next->isEnabled()
            && (next->focusPolicy() & Qt::TabFocus)) {
            next->setFocus(Qt::TabFocusReason);
            break;
        }
    }
    return true;
}

} // namespace fm::ui
