/*
 * Wraps a line edit and a hint label stacked in the same grid cell, the label covering the edit
 * until it is clicked or the edit gains focus. Keys reach the edit through eventFilter and
 * keyPress, which swallows "+", Enter and the arrows and turns them into signals; any other key
 * restarts the elapsed clock and starts the 50 ms timer. tick waits until the clock shows kQuietMs
 * without a key, then stops the timer and emits lookupDue, unless the hint is showing, the text is
 * empty or Enter already looked the text up.
 */
#include "tillentrybox.h"

#include "tillwindowtexts.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace fm::ui {

namespace {

// Period of tick, so the quiet check is accurate to about 50 ms.
constexpr int kTickMs = 50;
// Typing pause after which the look-up runs; a scanner's burst stays well inside it.
constexpr int kQuietMs = 501;
constexpr int kEntryPointGrowth = 8;

bool IsArrow(int key)
{
    return key == Qt::Key_Left || key == Qt::Key_Up || key == Qt::Key_Right || key == Qt::Key_Down;
}

} // namespace

TillEntryBox::TillEntryBox(QWidget *parent)
    : QWidget(parent)
    , m_typingTimer(this)
{
    auto *caption = new QLabel(tilltext::kEntryCaption, this);
    caption->setObjectName(QStringLiteral("entryCaption"));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_edit->setAlignment(Qt::AlignCenter);
    QFont large = m_edit->font();
    large.setPointSize(large.pointSize() + kEntryPointGrowth);
    m_edit->setFont(large);
    m_hint = new QLabel(tilltext::kHintScanner, this);
    m_hint->setObjectName(QStringLiteral("hintPanel"));
    m_hint->setAlignment(Qt::AlignCenter);
    // White with the text in 0x717171 (the same in either byte order).
    m_hint->setStyleSheet(QStringLiteral("background: white; color: #717171;"));
    m_hint->setFont(large);

    auto *box = new QGridLayout;
    // Both widgets share cell 0,0, so the hint lies exactly over the edit; showHint raises it
    // above.
    box->addWidget(m_edit, 0, 0);
    box->addWidget(m_hint, 0, 0);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(caption);
    layout->addLayout(box);

    m_typingTimer.setInterval(kTickMs);
    connect(&m_typingTimer, &QTimer::timeout, this, &TillEntryBox::tick);
    m_sinceKey.start();
    // The filter on the hint catches clicks on the cover; the one on the edit sees keys and focus
    // changes before the edit does.
    m_edit->installEventFilter(this);
    m_hint->installEventFilter(this);
}

QString TillEntryBox::text() const
{
    return m_edit->text();
}

void TillEntryBox::clear()
{
    m_edit->clear();
}

void TillEntryBox::focus()
{
    m_hint->hide();
    m_edit->setFocus();
}

bool TillEntryBox::eventFilter(QObject *watched, QEvent *event)
{
    // The click is consumed; focus() hides the hint and moves focus to the edit.
    if (watched == m_hint && event->type() == QEvent::MouseButtonPress) {
        focus();
        return true;
    }
    if (watched != m_edit)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        return keyPress(static_cast<QKeyEvent *>(event));
    case QEvent::FocusIn:
        m_hint->hide();
        break;
    case QEvent::FocusOut:
        // The hint only returns over an empty edit; typed text stays visible when focus leaves.
        if (m_edit->text().isEmpty())
            showHint(tilltext::kHintTypeHere);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool TillEntryBox::keyPress(QKeyEvent *event)
{
    m_hint->hide();
    m_sinceKey.restart();
    emit keyPressed();
    // Checked by the text, not the key code, so any key producing "+" is kept out of the edit.
    if (event->text() == QStringLiteral("+"))
        return true;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on empty text is still swallowed but emits nothing.
        if (!m_edit->text().isEmpty()) {
            m_lookedUpOnEnter = true;
            emit enterPressed(m_edit->text());
        }
        return true;
    }
    if (IsArrow(key)) {
        emit arrowPressed(key);
        return true;
    }
    // Any other key means new text, so the next pause may look it up again; returning false lets
    // the edit insert the key.
    m_lookedUpOnEnter = false;
    m_typingTimer.start();
    return false;
}

void TillEntryBox::tick()
{
    // Keys at 0 and 300 ms restart the timer at 300, and the first tick with 501 ms of quiet comes
    // at 850 ms.
    if (m_sinceKey.elapsed() < kQuietMs)
        return;
    m_typingTimer.stop();
    m_sinceKey.restart();
    // The timer is already stopped here, so after a skipped look-up only a fresh key schedules
    // another.
    if (!m_hint->isHidden() || m_lookedUpOnEnter || m_edit->text().isEmpty())
        return;
    emit lookupDue(m_edit->text());
}

void TillEntryBox::showHint(const QString &text)
{
    m_hint->setText(text);
    m_hint->show();
    m_hint->raise();
}

} // namespace fm::ui
