#pragma once

#include <QStringList>

#include <functional>
#include <initializer_list>

class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QWidget;

namespace fm::ui {

// A label found by its object name (by the tests, and by code that fills it later).
QLabel *NamedLabel(const QString &text, const QString &name, QWidget *parent);

// A filter box of a query window: choice only, the empty first item filters nothing.
QComboBox *ChoiceBox(const QString &name, const QStringList &items, QWidget *parent);
// A filter text box wide enough for a name.
QLineEdit *TextBox(const QString &name, QWidget *parent);

// Enter in a query window: on a focused button it presses the button, in a filter it runs
// `query`. False when the key is not Enter or the focus is in one of `grids`, so the caller
// passes the key on.
bool EnterRunsQuery(QWidget *window, QKeyEvent *event, std::initializer_list<const QWidget *> grids,
                    const std::function<void()> &query);

// Enter in an entry dialog filled in by keyboard: on a focused button it presses the
// button, in `lastField` it runs `confirm`, in any other field it passes the focus on as
// Tab does. False when the key is not Enter, so the caller handles it itself.
bool EnterMovesOn(QWidget *window, QKeyEvent *event, QWidget *lastField,
                  const std::function<void()> &confirm);

} // namespace fm::ui
