#pragma once

#include "core/statistics/statsrun.h"

#include <QProgressDialog>

namespace fm::ui {

// The centred "统计中" panel of a long statistics run, owned by the window that runs it. It
// appears only when the run takes a moment, moves one step per report (starting again
// from 0 at its end), keeps the program responsive while showing, and blocks every other
// window meanwhile, so nothing can close or start a run under it. "取消" cancels the run.
class RunProgress
{
public:
    explicit RunProgress(QWidget *window);
    ~RunProgress();
    RunProgress(const RunProgress &) = delete;
    RunProgress &operator=(const RunProgress &) = delete;

    // The callback to hand to the core run.
    statistics::Progress callback();

private:
    QProgressDialog m_dialog;
    int m_step = 0;
};

} // namespace fm::ui
