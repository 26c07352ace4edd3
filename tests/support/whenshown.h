#pragma once

#include <QApplication>
#include <QDialog>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

#include <functional>

namespace fm::test {

// Runs `drive` on the dialog shown modally next; a dialog the test left open is sent back,
// so a failing test never hangs in it.
template<typename Dialog> void WhenShown(std::function<void(Dialog &)> drive)
{
    QTimer::singleShot(0, [drive] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto closeLater = qScopeGuard([dialog] {
            if (dialog->isVisible())
                dialog->reject();
        });
        auto *typed = qobject_cast<Dialog *>(dialog);
        QVERIFY(typed);
        drive(*typed);
    });
}

} // namespace fm::test
