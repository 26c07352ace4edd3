#pragma once

#include "core/printing/printjob.h"

#include <QDialog>

#include <array>
#include <optional>

namespace fm {
struct Session;
}

namespace fm::ui {

// "打印方式选择": hands the caller's tables to the print engine for design, preview or
// printing. The caller sets the template name and fills up to three table slots, then shows
// the dialog modally.
class TForm_SZDYMB : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTableSlots = 3;

    explicit TForm_SZDYMB(Session &session, QWidget *parent = nullptr);

    void setTemplateName(const QString &name) { m_templateName = name; }
    // `slot` counts from 0; an empty optional clears the slot.
    void setTable(int slot, std::optional<printing::PrintGrid> grid);

    // The job the buttons hand over: the filled slots in slot order.
    printing::PrintJob job() const;
    // "模板设计", "打印预览", "立即打印" (which then closes the dialog).
    void run(printing::PrintMode mode);

private:
    Session &m_session;
    QString m_templateName;
    std::array<std::optional<printing::PrintGrid>, kTableSlots> m_tables;
};

} // namespace fm::ui
