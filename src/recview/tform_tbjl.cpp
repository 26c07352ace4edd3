/*
 * Opens the transfer log: a RecordWindow whose kind lists the transfer operation, boxes filtering
 * 源仓库 and 目标仓库, and both warehouses and the moved quantity inside the shared log columns.
 */
#include "tform_tbjl.h"

#include "messages.h"

namespace fm::recview {

namespace {

RecordKind TransferKind()
{
    return {messages::kTransferCaption,
            messages::kTransferLayoutKey,
            messages::kTransferOperation,
            {{messages::kSourceLabel, QString::fromUtf8("源仓库"), QString::fromUtf8("source")},
             {messages::kTargetLabel, QString::fromUtf8("目标仓库"), QString::fromUtf8("target")}},
            LogColumns({LogColumn("源仓库", 70), LogColumn("目标仓库", 70),
                        LogColumn("调整量", 65, messages::kMovedCaption)})};
}

} // namespace

TForm_tbjl::TForm_tbjl(const CallContext &context, QWidget *parent)
    : RecordWindow(TransferKind(), context, parent)
{}

} // namespace fm::recview
