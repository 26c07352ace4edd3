/*
 * Turns Enter into a button press, a confirm or a Tab-like move, and consumes every Enter it sees,
 * even when none of these happens.
 */
#include "entrykeys.h"

#include <QKeyEvent>
#include <QPushButton>

namespace fm::ui {

bool EnterMovesOn(QWidget *window, QKeyEvent *event, QWidget *lastField,
                  const std::function<void()> &confirm)
{
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    QWidget *focus = window->focusWidget();
    // With no focused widget the Enter is still consumed and does nothing.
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
    // The walk stops when it comes back to the focused widget, so a window with no other eligible
    // widget keeps the focus where it is.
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
