#pragma once

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPointer>
#include <QQueue>
#include <QTest>
#include <QTimer>

#include <functional>

namespace fm::test {

// Drives the modal dialogs that a call shows, in the order they are shown (a box opened
// from inside a window's handler comes next in the queue): each dialog gets the next
// handler inside its own modal loop and is closed afterwards if the handler left it open.
// A dialog beyond the handlers is counted and closed, so a test never hangs in a modal loop.
class ModalDriver : public QObject
{
public:
    using Handler = std::function<void(QDialog &)>;

    ModalDriver() { qApp->installEventFilter(this); }
    ~ModalDriver() override { qApp->removeEventFilter(this); }
    ModalDriver(const ModalDriver &) = delete;
    ModalDriver &operator=(const ModalDriver &) = delete;

    void then(Handler handler) { m_handlers.enqueue(std::move(handler)); }

    // A message box: its caption and text are appended to `shown` as "caption|text", and
    // it must carry the information icon.
    void thenMessage(QStringList *shown)
    {
        then([shown](QDialog &dialog) {
            auto *box = qobject_cast<QMessageBox *>(&dialog);
            QVERIFY2(box, qPrintable(dialog.windowTitle()));
            QCOMPARE(box->icon(), QMessageBox::Information);
            shown->append(box->windowTitle() + u'|' + box->text());
        });
    }

    int pending() const { return int(m_handlers.size()); }
    // Titles of the dialogs that came when no handler was left.
    const QStringList &unexpected() const { return m_unexpected; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (event->type() == QEvent::Show && dialog && dialog->isModal()) {
            // Runs once the dialog's own modal loop is turning.
            QTimer::singleShot(0, this,
                               [this, shown = QPointer<QDialog>(dialog)] { handle(shown); });
        }
        return false;
    }

private:
    void handle(const QPointer<QDialog> &dialog)
    {
        if (!dialog || !dialog->isVisible())
            return;
        if (m_handlers.isEmpty()) {
            m_unexpected.append(dialog->windowTitle());
        } else {
            const Handler handler = m_handlers.dequeue();
            handler(*dialog);
        }
        if (dialog && dialog->isVisible())
            dialog->reject();
    }

    QQueue<Handler> m_handlers;
    QStringList m_unexpected;
};

} // namespace fm::test
