/*
 * Lets the caller choose design, preview or printing for a job built from its template name and up
 * to three table slots. Each button hands the job to the shared print-job runner, with a
 * ReportPrintEngine made fresh for that click and parented to this dialog.
 */
#include "tform_szdymb.h"

#include "core/printing/messages.h"
#include "reportoutput.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace fm::ui {

namespace {

namespace msg = printing::messages;

} // namespace

TForm_SZDYMB::TForm_SZDYMB(Session &session, QWidget *parent)
    : QDialog(parent)
    , m_session(session)
{
    setWindowTitle(msg::kPrintModeCaption);
    auto *row = new QHBoxLayout(this);
    const std::pair<QString, printing::PrintMode> modes[] = {
        {msg::kDesignButton, printing::PrintMode::Design},
        {msg::kPreviewButton, printing::PrintMode::Preview},
        {msg::kPrintButton, printing::PrintMode::Print},
    };
    for (const auto &[caption, mode] : modes) {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        // mode is copied into the lambda, so each button keeps its own mode after the loop ends.
        connect(button, &QPushButton::clicked, this, [this, mode = mode] { run(mode); });
        row->addWidget(button);
    }
    auto *quit = new QPushButton(msg::kQuitButton);
    quit->setAutoDefault(false);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(quit);
}

void TForm_SZDYMB::setTable(int slot, std::optional<printing::PrintGrid> grid)
{
    // A slot outside 0 to 2 is ignored without any message.
    if (slot >= 0 && slot < kTableSlots)
        m_tables[slot] = std::move(grid);
}

printing::PrintJob TForm_SZDYMB::job() const
{
    printing::PrintJob job{m_templateName, {}};
    // Empty slots are skipped. With slots 0 and 2 filled, the job carries two grids, slot 0's
    // first.
    for (const auto &table : m_tables) {
        if (table)
            job.grids.append(*table);
    }
    return job;
}

void TForm_SZDYMB::run(printing::PrintMode mode)
{
    ReportPrintEngine own(m_session, this);
    printing::RunPrintJobWithEngine(m_session, job(), mode, own);
    // Only printing closes the dialog; design and preview leave it open for another choice.
    if (mode == printing::PrintMode::Print)
        accept();
}

} // namespace fm::ui
