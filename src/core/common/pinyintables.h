#pragma once

#include <cstdint>

// Lookup data behind PinyinOf and PinyinInitials. The definitions are generated at build
// time by tools/gen_pinyin_tables.py from the Unihan readings.
namespace fm::pinyin_data {

inline constexpr int kMaxSyllableLength = 6;

// GBK two-byte codes: lead 0x81..0xFE, trail 0x40..0xFE (0x7F included, never assigned).
inline constexpr int kGbkLeadFirst = 0x81;
inline constexpr int kGbkLeadCount = 0xFE - kGbkLeadFirst + 1;
inline constexpr int kGbkTrailFirst = 0x40;
inline constexpr int kGbkTrailCount = 0xFE - kGbkTrailFirst + 1;

// GB2312 second-level characters: lead 0xD8..0xF7, trail 0xA1..0xFE.
inline constexpr int kSecondLevelLeadFirst = 0xD8;
inline constexpr int kSecondLevelLeadCount = 0xF7 - kSecondLevelLeadFirst + 1;
inline constexpr int kGb2312TrailFirst = 0xA1;
inline constexpr int kGb2312TrailCount = 0xFE - kGb2312TrailFirst + 1;

// Tone-less lower-case syllables ("v" for u-umlaut), sorted; index 0 is the empty string
// and stands for "no reading".
extern const int kSyllableCount;
extern const char kSyllables[][kMaxSyllableLength + 1];

// Index into kSyllables of the first reading of each GBK character, 0 when the code is
// unassigned or the character has no reading.
extern const std::uint16_t kGbkSyllable[kGbkLeadCount][kGbkTrailCount];

// Upper-case first letter of each second-level character's reading, ' ' when none.
extern const char kSecondLevelInitials[kSecondLevelLeadCount][kGb2312TrailCount + 1];

} // namespace fm::pinyin_data
