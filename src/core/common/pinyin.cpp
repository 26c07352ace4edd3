#include "core/common/pinyin.h"

#include "core/common/gbk.h"
#include "core/common/pinyintables.h"

#include <array>
#include <string_view>

namespace fm {

namespace {

namespace data = pinyin_data;

// GBK rows with a fixed meaning of their own, ahead of the syllable table.
constexpr int kNumberedSignsLead = 0xA2;
constexpr int kFullWidthLead = 0xA3;
constexpr int kGreekLead = 0xA6;
// A full-width form's trail byte is its ASCII code plus this.
constexpr int kFullWidthOffset = 0x80;

struct TrailRun
{
    int first;
    int last;
};

// Roman numerals and numbered signs of the 0xA2 row; each run counts from 1.
constexpr std::array<TrailRun, 6> kNumberedRuns{{
    {0xA1, 0xAA}, // small roman 1..10
    {0xB1, 0xC4}, // digit with full stop 1..20
    {0xC5, 0xD8}, // parenthesized 1..20
    {0xD9, 0xE2}, // circled 1..10
    {0xE5, 0xEE}, // parenthesized ideographs 1..10
    {0xF1, 0xFC}, // roman 1..12
}};

// Latin spelling of the Greek letters in alphabet order; capitals and small letters of the
// 0xA6 row both start a run of 24.
constexpr std::array<const char *, 24> kGreekNames{"a", "b", "g", "d", "e",  "z",  "e",  "th",
                                                   "i", "k", "l", "m", "n",  "x",  "o",  "p",
                                                   "r", "s", "t", "u", "ph", "kh", "ps", "o"};
constexpr std::array<int, 2> kGreekRunStarts{0xA1, 0xC1};

// First code of each letter's span in the GB2312 first level (sorted by reading); a span
// ends where the next begins, the last one at kLastFirstLevelCode.
struct LetterStart
{
    int code;
    char letter;
};
constexpr std::array<LetterStart, 23> kLetterStarts{{
    {0xB0A1, 'A'}, {0xB0C5, 'B'}, {0xB2C1, 'C'}, {0xB4EE, 'D'}, {0xB6EA, 'E'}, {0xB7A2, 'F'},
    {0xB8C1, 'G'}, {0xB9FE, 'H'}, {0xBBF7, 'J'}, {0xBFA6, 'K'}, {0xC0AC, 'L'}, {0xC2E8, 'M'},
    {0xC4C3, 'N'}, {0xC5B6, 'O'}, {0xC5BE, 'P'}, {0xC6DA, 'Q'}, {0xC8BB, 'R'}, {0xC8F6, 'S'},
    {0xCBFA, 'T'}, {0xCDDA, 'W'}, {0xCEF4, 'X'}, {0xD1B9, 'Y'}, {0xD4D1, 'Z'},
}};
constexpr int kLastFirstLevelCode = 0xD7FE;
constexpr int kFirstLevelLeadFirst = 0xB0;
constexpr int kFirstLevelLeadLast = 0xD7;
constexpr int kGb2312TrailLast = data::kGb2312TrailFirst + data::kGb2312TrailCount - 1;
// 参 lies in the C span, but saved codes have always filed it under S (as in renshen).
constexpr int kShenCode = 0xB2CE;

bool IsCodeCharacter(int c)
{
    static constexpr std::string_view kPunctuation = "!\"#$%&()*+-.:<>?@[]^";
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')
           || (c > ' ' && c < 0x7F && kPunctuation.find(char(c)) != std::string_view::npos);
}

QString AsciiPiece(int c)
{
    return IsCodeCharacter(c) ? QString(QChar(c)) : QString();
}

QString NumberedSignPiece(int trail)
{
    for (const TrailRun &run : kNumberedRuns) {
        if (trail >= run.first && trail <= run.last)
            return QString::number(trail - run.first + 1);
    }
    return {};
}

QString GreekPiece(int trail)
{
    for (const int first : kGreekRunStarts) {
        if (trail >= first && trail < first + int(kGreekNames.size()))
            return QString::fromLatin1(kGreekNames[trail - first]);
    }
    return {};
}

QString SyllablePiece(int lead, int trail)
{
    const int row = lead - data::kGbkLeadFirst;
    const int column = trail - data::kGbkTrailFirst;
    if (row < 0 || row >= data::kGbkLeadCount || column < 0 || column >= data::kGbkTrailCount)
        return {};
    return QString::fromLatin1(data::kSyllables[data::kGbkSyllable[row][column]]);
}

QString TwoBytePiece(int lead, int trail)
{
    switch (lead) {
    case kNumberedSignsLead:
        return NumberedSignPiece(trail);
    case kFullWidthLead:
        return AsciiPiece(trail - kFullWidthOffset);
    case kGreekLead:
        return GreekPiece(trail);
    default:
        return SyllablePiece(lead, trail);
    }
}

// Single code characters run together; anything longer is set off by a space so the
// syllables of a full code stay readable.
void AppendPiece(QString &result, const QString &piece)
{
    if (piece.isEmpty())
        return;
    const bool glued = piece.size() == 1 && IsCodeCharacter(piece.front().unicode());
    if (!glued && !result.isEmpty())
        result += u' ';
    result += piece;
}

// 0 outside the first level.
char LetterOfCode(int code)
{
    if (code < kLetterStarts.front().code || code > kLastFirstLevelCode)
        return 0;
    char letter = 0;
    for (const LetterStart &start : kLetterStarts) {
        if (code < start.code)
            break;
        letter = start.letter;
    }
    return letter;
}

char FirstLevelInitial(int lead, int trail)
{
    const int code = lead * 256 + trail;
    if (code == kShenCode)
        return 'S';
    // A lead byte wholly inside one span gives its letter even for GBK-extension trails.
    const char spanLetter = LetterOfCode(lead * 256);
    if (spanLetter != 0 && spanLetter == LetterOfCode(lead * 256 + 0xFF))
        return spanLetter;
    if (trail < data::kGb2312TrailFirst || trail > kGb2312TrailLast)
        return 0;
    return LetterOfCode(code);
}

char SecondLevelInitial(int lead, int trail)
{
    if (trail < data::kGb2312TrailFirst || trail > kGb2312TrailLast)
        return 0;
    const char letter = data::kSecondLevelInitials[lead - data::kSecondLevelLeadFirst]
                                                  [trail - data::kGb2312TrailFirst];
    return letter == ' ' ? 0 : letter;
}

// 0 when the character has no initial.
char InitialOf(int lead, int trail)
{
    if (lead >= kFirstLevelLeadFirst && lead <= kFirstLevelLeadLast)
        return FirstLevelInitial(lead, trail);
    const int secondLevelRow = lead - data::kSecondLevelLeadFirst;
    if (secondLevelRow >= 0 && secondLevelRow < data::kSecondLevelLeadCount)
        return SecondLevelInitial(lead, trail);
    return 0;
}

} // namespace

QString PinyinOf(const QString &text, bool full)
{
    QString compact = text;
    compact.remove(u' ');
    const QByteArray bytes = ToGbk(compact);
    QString result;
    for (qsizetype i = 0; i < bytes.size();) {
        const int lead = static_cast<uchar>(bytes[i]);
        QString piece;
        if (lead > 0x80 && i + 1 < bytes.size()) {
            piece = TwoBytePiece(lead, static_cast<uchar>(bytes[i + 1]));
            i += 2;
        } else {
            piece = AsciiPiece(lead);
            ++i;
        }
        if (!full)
            piece.truncate(1);
        AppendPiece(result, piece);
    }
    return result;
}

QString PinyinInitials(const QString &text)
{
    const QByteArray bytes = ToGbk(text);
    QByteArray result;
    qsizetype i = 0;
    while (bytes.size() - i >= 2) {
        const int lead = static_cast<uchar>(bytes[i]);
        if (lead < data::kGbkLeadFirst) {
            result += bytes[i++];
            continue;
        }
        if (const char letter = InitialOf(lead, static_cast<uchar>(bytes[i + 1])))
            result += letter;
        i += 2;
    }
    if (i < bytes.size())
        result += bytes[i];
    return QString::fromLatin1(result.toUpper());
}

} // namespace fm
