#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace fm::ui {

// The till's entry box "Edit1" with its caption and the hint panel that lies over it while
// it is empty and unfocused. It keeps the typing rhythm: a look-up is due once the typing
// has paused for half a second (checked every 50 ms), and at once on Enter. "+" is never
// typed into it: that key settles the sale.
class TillEntryBox : public QWidget
{
    Q_OBJECT

public:
    explicit TillEntryBox(QWidget *parent = nullptr);

    QLineEdit *edit() const { return m_edit; }
    QLabel *hintPanel() const { return m_hint; }
    QString text() const;
    void clear();
    void focus();

signals:
    // Any key in the box (the window hides its message panel).
    void keyPressed();
    // The typing paused with text that has not been looked up on Enter yet.
    void lookupDue(const QString &text);
    void enterPressed(const QString &text);
    void arrowPressed(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool keyPress(QKeyEvent *event);
    void tick();
    void showHint(const QString &text);

    QLineEdit *m_edit = nullptr;
    QLabel *m_hint = nullptr;
    QTimer m_typingTimer;
    QElapsedTimer m_sinceKey;
    // Set by Enter, cleared by the next other key: the paused-typing look-up then has
    // nothing new to find.
    bool m_lookedUpOnEnter = false;
};

} // namespace fm::ui
