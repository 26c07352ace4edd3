#pragma once

class QString;
class QWidget;

namespace fm::recview {

// An information box owned by `owner` (the window the operator works in, or the host's
// calling window), shown modally until the operator closes it. Texts are plain text.
void ShowInfo(QWidget *owner, const QString &text, const QString &caption);

} // namespace fm::recview
