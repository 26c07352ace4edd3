#pragma once

#include "recordwindow.h"

namespace fm::recview {

// "商品调拨记录查询": the stock moved between warehouses, filtered by source and target
// warehouse. 调整量 is the quantity moved.
class TForm_tbjl : public RecordWindow
{
public:
    TForm_tbjl(const CallContext &context, QWidget *parent);
};

} // namespace fm::recview
