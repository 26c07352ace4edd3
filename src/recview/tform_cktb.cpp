/*
 * Opens the stocktake log: a RecordWindow whose kind lists the stocktake operation, one warehouse
 * box filtering 源仓库, and the warehouse, before-count and counted columns inside the shared log
 * columns.
 */
#include "tform_cktb.h"

#include "messages.h"

namespace fm::recview {

namespace {

RecordKind StocktakeKind()
{
    return {
        messages::kStocktakeCaption,
        messages::kStocktakeLayoutKey,
        messages::kStocktakeOperation,
        {{messages::kWarehouseLabel, QString::fromUtf8("源仓库"), QString::fromUtf8("warehouse")}},
        LogColumns({LogColumn("源仓库", 70, messages::kWarehouseCaption),
                    LogColumn("原数量", 65, messages::kBeforeCountCaption),
                    LogColumn("调整量", 65, messages::kCountedCaption)})};
}

} // namespace

TForm_cktb::TForm_cktb(const CallContext &context, QWidget *parent)
    : RecordWindow(StocktakeKind(), context, parent)
{}

} // namespace fm::recview
