#include "runprogress.h"

#include "core/statistics/messages.h"

namespace fm::ui {

namespace {

namespace msg = statistics::messages;

// Steps of the bar before it starts again.
constexpr int kSteps = 100;
// A run quicker than this shows no panel at all.
constexpr int kShowAfterMs = 400;

} // namespace

RunProgress::RunProgress(QWidget *window)
    : m_dialog(msg::kRunning, msg::kCancel, 0, kSteps, window)
{
    m_dialog.setObjectName(QStringLiteral("running"));
    m_dialog.setWindowTitle(msg::kRunning);
    m_dialog.setWindowModality(Qt::ApplicationModal);
    m_dialog.setAutoReset(false);
    m_dialog.setAutoClose(false);
    m_dialog.setMinimumDuration(kShowAfterMs);
    m_dialog.setValue(0);
}

RunProgress::~RunProgress()
{
    m_dialog.close();
}

statistics::Progress RunProgress::callback()
{
    return [this](qsizetype) {
        m_step = (m_step + 1) % (kSteps + 1);
        // A modal progress dialog processes the pending events itself once shown.
        m_dialog.setValue(m_step);
        return !m_dialog.wasCanceled();
    };
}

} // namespace fm::ui
