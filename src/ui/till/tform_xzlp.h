#pragma once

#include "core/till/members.h"

#include <QDialog>

#include <optional>

namespace fm::ui {

class DataGrid;

// The gift catalogue. As "选择礼品" the operator picks a gift that still has units open
// (确定, Enter or a double click); as "礼品设置" gifts are added, changed (also by a double
// click) and deleted. Columns 序号, 礼品名称, 所需积分, 剩余数量, 单位, sorted by a title click.
class TForm_xzlp : public QDialog
{
    Q_OBJECT

public:
    enum class Mode { Choose, Manage };

    TForm_xzlp(Session &session, Mode mode, QWidget *parent = nullptr);

    DataGrid *grid() const { return m_grid; }
    // Set when a gift was chosen.
    const std::optional<till::Gift> &chosenGift() const { return m_chosen; }

public slots:
    void choose();
    void addGift();
    void changeGift();
    void deleteGift();

private:
    QWidget *buildChooseBar();
    QWidget *buildManageBar();
    // Reads the gifts again; the current row is the gift called `name`, else `row`.
    void reload(int row, const QString &name = {});
    // The gift of the current row; none without one.
    std::optional<till::Gift> currentGift() const;

    Session &m_session;
    Mode m_mode;
    DataGrid *m_grid = nullptr;
    std::optional<till::Gift> m_chosen;
};

} // namespace fm::ui
