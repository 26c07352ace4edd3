#pragma once

#include <QString>

class QLabel;
class QWidget;

namespace fm {
struct Session;
}

namespace fm::ui {

// "请选择会员": the customers of the operator's areas by name in the chooser window, with
// their member number and type. The chosen name; empty when none was chosen.
QString ChooseMember(Session &session, QWidget *parent);

// The large heading over a member window.
QLabel *Heading(const QString &text, QWidget *parent);

} // namespace fm::ui
