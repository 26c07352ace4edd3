#pragma once

#include <QHBoxLayout>
#include <QPushButton>

namespace fm::ui {

// A button of a dialog's button row. Not an auto-default button, so Enter in a field
// reaches the dialog's own default button instead of whichever button was last focused.
inline QPushButton *AddDialogButton(QHBoxLayout *bar, QWidget *parent, const QString &text,
                                    const char *name)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    bar->addWidget(button);
    return button;
}

} // namespace fm::ui
