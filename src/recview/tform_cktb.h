#pragma once

#include "recordwindow.h"

namespace fm::recview {

// "商品盘点记录查询": the stock counts the stock-row dialog logged, filtered by the counted
// warehouse. 原数量 is the quantity before the count, 调整量 the counted quantity.
class TForm_cktb : public RecordWindow
{
public:
    TForm_cktb(const CallContext &context, QWidget *parent);
};

} // namespace fm::recview
