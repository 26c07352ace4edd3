#pragma once

#include <QString>

namespace fm {

// An amount of money in Chinese capital numerals as printed on documents and receipts:
// 1.05 -> "壹元零伍分", 100.5 -> "壹佰元伍角整", -12.3 -> "负壹拾贰元叁角整". The amount is
// rounded to whole fen first; an amount that rounds to zero reads "零元整" without "负".
QString AmountInWords(double amount);

} // namespace fm
