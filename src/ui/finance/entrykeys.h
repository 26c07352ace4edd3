#pragma once

#include <functional>

class QKeyEvent;
class QWidget;

namespace fm::ui {

// Enter in the finance entry dialogs, which are filled in by keyboard: on a focused button it
// presses the button, in `lastField` it runs `confirm`, in any other field it passes the
// focus on as Tab does. False when the key is not Enter, so the caller handles it itself.
bool EnterMovesOn(QWidget *window, QKeyEvent *event, QWidget *lastField,
                  const std::function<void()> &confirm);

} // namespace fm::ui
