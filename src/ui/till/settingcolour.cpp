/*
 * Converts colour setting texts to QColor and back. A name is looked up case-insensitively, first
 * among the standard colours and then among the system colours. Any other text is parsed as a
 * number ("$" or "0x" hex, else decimal) and read as 0x00BBGGRR bytes; a high byte of 0xFF picks a
 * system colour by its index. Writing back uses a standard name when one matches, else "$" and
 * eight hex digits. System names are never written, so a saved system colour comes back as its
 * default RGB.
 */
#include "settingcolour.h"

#include <array>

namespace fm::ui {

namespace {

// One entry of the two lookup tables: a setting name and its packed colour.
struct NamedColour
{
    const char *name;
    quint32 value; // 0x00BBGGRR
};

// The names the platform writes, in its order: a colour with two names is written with
// the first.
constexpr std::array kStandard{
    NamedColour{"clBlack", 0x000000},      NamedColour{"clMaroon", 0x000080},
    NamedColour{"clGreen", 0x008000},      NamedColour{"clOlive", 0x008080},
    NamedColour{"clNavy", 0x800000},       NamedColour{"clPurple", 0x800080},
    NamedColour{"clTeal", 0x808000},       NamedColour{"clGray", 0x808080},
    NamedColour{"clSilver", 0xC0C0C0},     NamedColour{"clRed", 0x0000FF},
    NamedColour{"clLime", 0x00FF00},       NamedColour{"clYellow", 0x00FFFF},
    NamedColour{"clBlue", 0xFF0000},       NamedColour{"clFuchsia", 0xFF00FF},
    NamedColour{"clAqua", 0xFFFF00},       NamedColour{"clWhite", 0xFFFFFF},
    NamedColour{"clMoneyGreen", 0xC0DCC0}, NamedColour{"clSkyBlue", 0xF0CAA6},
    NamedColour{"clCream", 0xF0FBFF},      NamedColour{"clMedGray", 0xA4A0A0},
    NamedColour{"clLtGray", 0xC0C0C0},     NamedColour{"clDkGray", 0x808080},
};

// System colours by index, with the desktop's usual defaults (as 0x00BBGGRR too).
constexpr std::array kSystem{
    NamedColour{"clScrollBar", 0xC8C8C8},     NamedColour{"clBackground", 0x000000},
    NamedColour{"clActiveCaption", 0xD1B499}, NamedColour{"clInactiveCaption", 0xDBCDBF},
    NamedColour{"clMenu", 0xF0F0F0},          NamedColour{"clWindow", 0xFFFFFF},
    NamedColour{"clWindowFrame", 0x646464},   NamedColour{"clMenuText", 0x000000},
    NamedColour{"clWindowText", 0x000000},    NamedColour{"clCaptionText", 0x000000},
    NamedColour{"clActiveBorder", 0xB4B4B4},  NamedColour{"clInactiveBorder", 0xFCF7F4},
    NamedColour{"clAppWorkSpace", 0xABABAB},  NamedColour{"clHighlight", 0xD77800},
    NamedColour{"clHighlightText", 0xFFFFFF}, NamedColour{"clBtnFace", 0xF0F0F0},
    NamedColour{"clBtnShadow", 0xA0A0A0},     NamedColour{"clGrayText", 0x6D6D6D},
    NamedColour{"clBtnText", 0x000000},       NamedColour{"clInactiveCaptionText", 0x000000},
    NamedColour{"clBtnHighlight", 0xFFFFFF},  NamedColour{"cl3DDkShadow", 0x696969},
    NamedColour{"cl3DLight", 0xE3E3E3},       NamedColour{"clInfoText", 0x000000},
    NamedColour{"clInfoBk", 0xE1FFFF},
};

// High byte that marks a number as an index into kSystem rather than a colour.
constexpr quint32 kSystemFlag = 0xFF000000;

// Takes red from the lowest byte. For example, clSkyBlue 0xF0CAA6 gives red 0xA6, green 0xCA and
// blue 0xF0.
QColor FromBgr(quint32 value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

std::optional<quint32> ColourNumber(const QString &text)
{
    bool ok = false;
    // "$FF", "0xff" and "255" all give 255. Any other prefix is parsed as decimal, so text such as
    // "#FF0000" fails.
    const qlonglong number = text.startsWith(u'$') ? text.mid(1).toLongLong(&ok, 16)
                             : text.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive)
                                 ? text.mid(2).toLongLong(&ok, 16)
                                 : text.toLongLong(&ok, 10);
    // Text that does not parse as a whole number gives nothing, so the caller ends with no colour.
    if (!ok)
        return std::nullopt;
    // Negative decimals are system colours written as signed 32-bit numbers.
    return quint32(number & 0xFFFFFFFF);
}

std::optional<QColor> FromNumber(quint32 value)
{
    // Example: "-16777201" is masked to 0xFF00000F, which is index 15, clBtnFace, giving 0xF0F0F0.
    if ((value & kSystemFlag) == kSystemFlag) {
        const quint32 index = value & 0xFFFFFF;
        // kSystem has 25 entries, so indexes from 25 up give nothing.
        if (index < kSystem.size())
            return FromBgr(kSystem[index].value);
        return std::nullopt;
    }
    if (value > 0xFFFFFF) // clNone, clDefault and other special values
        return std::nullopt;
    return FromBgr(value);
}

} // namespace

std::optional<QColor> ColourFromSetting(const QString &text)
{
    // Whitespace around the text is ignored for names and numbers alike.
    const QString trimmed = text.trimmed();
    for (const NamedColour &named : kStandard)
        if (trimmed.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return FromBgr(named.value);
    for (const NamedColour &named : kSystem)
        if (trimmed.compare(QLatin1String(named.name), Qt::CaseInsensitive) == 0)
            return FromBgr(named.value);
    // A number that parses but names no colour, such as "$1FFFFFF", gives nothing. It does not
    // fall through to another form.
    if (const std::optional<quint32> number = ColourNumber(trimmed))
        return FromNumber(*number);
    return std::nullopt;
}

QString SettingFromColour(const QColor &colour)
{
    // Packs the colour back into 0x00BBGGRR and drops alpha.
    const quint32 value =
        quint32(colour.red()) | (quint32(colour.green()) << 8) | (quint32(colour.blue()) << 16);
    // The first match wins, so 0xC0C0C0 is written "clSilver", not "clLtGray", and 0x808080 is
    // written "clGray", not "clDkGray".
    for (const NamedColour &named : kStandard)
        if (named.value == value)
            return QLatin1String(named.name);
    // Example: red 1, green 2, blue 3 gives value 0x030201, written "$00030201".
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace fm::ui
