#include "uDevTypeRules.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

#include "uCifUtils.h"

namespace {

// ---- Variants of hardware code 30 -----------------------------------------------------------

constexpr int cHwCodeByVariant = 30;
constexpr int cLastVariant = 621;

constexpr std::array k827LPG{
    406, 408, 436, 482, 536, 537, 546, 548, 564, 570, 571, 576, 577, 579,
    580, 583, 584, 588, 592, 593, 595, 597, 598, 599, 602, 604, 610,
};
constexpr std::array k624KPDE{
    11,  18,  54,  55,  100, 101, 102, 144, 145, 149, 172, 201, 202, 203, 272, 282,
    296, 316, 325, 344, 360, 404, 405, 411, 415, 422, 425, 427, 428, 429, 435, 437,
    438, 448, 455, 461, 476, 477, 498, 500, 513, 540, 566, 569, 575, 585, 607, 612,
};
constexpr std::array kTSBTBU3{519, 552};
// Variants up to cLastVariant that belong to no table at all.
constexpr std::array kNo624K{
    81,  111, 364, 366, 370, 372, 384, 391, 395, 396, 397, 403, 417, 423, 424, 443, 459, 470, 487, 502, 504,
    512, 520, 521, 527, 545, 556, 557, 558, 568, 582, 586, 587, 591, 603, 605, 606, 608, 616, 619, 620,
};

constexpr bool NotIn624K(int v)
{
    return std::binary_search(k827LPG.begin(), k827LPG.end(), v) ||
           std::binary_search(k624KPDE.begin(), k624KPDE.end(), v) ||
           std::binary_search(kTSBTBU3.begin(), kTSBTBU3.end(), v) ||
           std::binary_search(kNo624K.begin(), kNo624K.end(), v);
}

constexpr std::size_t Count624K()
{
    std::size_t n = 0;
    for (int v = 0; v <= cLastVariant; ++v)
        n += NotIn624K(v) ? 0 : 1;
    return n;
}

// dev624K takes every variant the other lists leave over.
constexpr auto Make624K()
{
    std::array<int, Count624K()> out{};
    std::size_t n = 0;
    for (int v = 0; v <= cLastVariant; ++v)
        if (!NotIn624K(v))
            out[n++] = v;
    return out;
}
constexpr auto k624K = Make624K();

static_assert(k827LPG.size() == 27 && k624KPDE.size() == 48 && kTSBTBU3.size() == 2 && kNo624K.size() == 41 &&
              k624K.size() == 504);
static_assert(std::is_sorted(k827LPG.begin(), k827LPG.end()) && std::is_sorted(k624KPDE.begin(), k624KPDE.end()) &&
              std::is_sorted(kTSBTBU3.begin(), kTSBTBU3.end()) && std::is_sorted(kNo624K.begin(), kNo624K.end()));

struct TVariantRow
{
    std::span<const int> variants;
    TDevType type;
};

const TVariantRow kVariants30[] = {
    {k624K, dev624K},
    {k827LPG, dev827LPG},
    {k624KPDE, dev624KPDE},
    {kTSBTBU3, devTSBTBU3},
};

// ---- Hardware codes -------------------------------------------------------------------------

struct THwCodeRow
{
    int code;
    TDevType type;
};

// clang-format off
constexpr THwCodeRow kHwCodes[] = {
    {31, dev624D1},
    {36, dev624D},
    {37, dev624K1ECM},
    {44, dev624KCM},
    {52, dev839},
    {62, dev624Common},
    {66, dev612MK1STM},
    {67, dev827MKE3},
    {78, dev803},
    {81, dev624STM},
    {85, dev791},
    {86, dev791},
    {128, dev81502},
};
// clang-format on

// ---- Name patterns --------------------------------------------------------------------------

enum class TNameTest { Regex, AnyOf };
enum class TCheckKind { None, NameHas, NameLacks, FileIsLarge };

struct TNameCheck
{
    TCheckKind kind = TCheckKind::None;
    const char *text = nullptr;
};

constexpr TNameCheck NameHas(const char *text)
{
    return {TCheckKind::NameHas, text};
}
constexpr TNameCheck NameLacks(const char *text)
{
    return {TCheckKind::NameLacks, text};
}
// Files of the large old-image size are the older boards of the К1Е family.
constexpr TNameCheck FileIsLarge()
{
    return {TCheckKind::FileIsLarge, nullptr};
}

struct TNameRule
{
    TNameTest test;
    std::array<const char *, 7> patterns; // the regex, or substrings of which any one applies
    TDevType type;
    std::array<TNameCheck, 2> needs{}; // all must hold for the rule to apply
    TNameCheck altIf{};                // when it holds the rule gives altType instead
    TDevType altType = devNone;

    constexpr TNameRule Need(TNameCheck check) const
    {
        TNameRule r = *this;
        (r.needs[0].kind == TCheckKind::None ? r.needs[0] : r.needs[1]) = check;
        return r;
    }
    constexpr TNameRule When(TNameCheck check, TDevType type2) const
    {
        TNameRule r = *this;
        r.altIf = check;
        r.altType = type2;
        return r;
    }
};

constexpr TNameRule Rx(const char *regex, TDevType type)
{
    return {TNameTest::Regex, {regex}, type};
}
constexpr TNameRule Has(std::array<const char *, 7> texts, TDevType type)
{
    return {TNameTest::AnyOf, texts, type};
}

// The first rule that applies decides; longer patterns come before the short ones they contain.
// clang-format off
constexpr TNameRule kNameRules[] = {
    /*  1 */ Rx("z(ir)?612mk?1_|612[MМ][KК]?1 ", dev612M1),
    /*  2 */ Rx("z(ir)?612mk?_|612МК? ", dev612M),
    /*  3 */ Rx("^z?777", dev777),
    /*  4 */ Rx("^z?683", dev683),
    /*  5 */ Rx("^z?612М2", dev612M2),
    /*  6 */ Rx("z?637(_|-)9(_| )", dev6379),
    /*  7 */ Rx("z?637(_|-)10(_| )", dev63710),
    /*  8 */ Rx("z?637(_|-)(14|15|22|28)(_| )", dev63715),
    /*  9 */ Rx("z?637(_|-)18(_| )", dev63718),
    /* 10 */ Rx("z?637(_|-)(23|18M)(_| )", dev63723),
    /* 11 */ Rx("z?637(_|-)27(_| )", dev63727),
    /* 12 */ Has({"z765_"}, dev765Slave),
    /* 13 */ Has({"z765Master_"}, dev765Master),
    /* 14 */ Rx("^z?839(_| )", dev839),
    /* 15 */ Rx("z?637(_|-)30(_| )", dev63730).When(NameHas("789_"), dev63730Slave),
    /* 16 */ Has({"695t"}, dev695T),
    /* 17 */ Has({"624K1ExD002_"}, devK1ExD2),
    /* 18 */ Has({"702_"}, dev702),
    /* 19 */ Has({"726_"}, dev726),
    /* 20 */ Has({"z827bs_01"}, dev8271),
    /* 21 */ Has({"З714-03_"}, dev714),
    /* 22 */ Rx("z?738[_ -]|z?827(bs_|БС )", dev738),
    /* 23 */ Has({"z749_"}, dev749),
    /* 24 */ Has({"z753_"}, dev753),
    /* 25 */ Has({"789_"}, dev789),
    /* 26 */ Has({"adapter"}, dev671),
    /* 27 */ Has({"791_"}, dev791),
    /* 28 */ Has({"648-4-4ЦМ"}, dev64844CM),
    /* 29 */ Has({"648-4-4", "648-4-4М", "648-4-4(М)"}, dev64844M),
    /* 30 */ Has({"624Д1"}, dev624D1),
    /* 31 */ Has({"624Д"}, dev624D),
    /* 32 */ Has({"К2-2Б3"}, dev827LPG).When(NameHas("PDE"), devTSBTBU3),
    /* 33 */ Has({"827LPG", "К2-2-Autotank"}, dev827LPG),
    /* 34 */ Has({"К1Е(Modbus-табло)"}, devK1EMBT),
    /* 35 */ Has({"К1Е(табло)"}, dev624KCM).When(FileIsLarge(), dev624K1ECM),
    /* 36 */ Has({"852-8"}, devK1E041),
    /* 36 */ Has({"К1Е"}, devK1E041).Need(FileIsLarge()),
    /* 37 */ Has({"827БУ7", "827БУ3"}, dev827LPG),
    /* 38 */ Has({"ТСБТ-БУ3"}, devTSBTBU3).When(NameHas("П20"), dev827LPG),
    /* 39 */ Has({"852-6", "827БУ", "К1", "К2", "К4"}, dev624KPDE).Need(NameHas("PDE")),
    /* 40 */ Has({"ТСБТ", "К2-2Б"}, dev624KPDE).Need(NameLacks("П20")).Need(NameLacks("АЗТ")),
    /* 41 */ Has({"К1", "К2", "К4", "827БУ", "ТСБТ", "852-6", "852-7"}, dev624K),
    /* 42 */ Has({"671МР", "671МТ", "827МР", "827МТ", "864", "876", "827MR"}, dev671),
    /* 43 */ Rx("624Т1(_| )", dev624KCM),
};
// clang-format on

// ^ and $ keep their meaning on every line of a multi-line text, as the versions texts are.
constexpr QRegularExpression::PatternOptions cNameRegexOptions = QRegularExpression::CaseInsensitiveOption |
                                                                 QRegularExpression::UseUnicodePropertiesOption |
                                                                 QRegularExpression::MultilineOption;

bool NameContains(const QString &name, const char *text)
{
    return name.contains(QString::fromUtf8(text), Qt::CaseInsensitive);
}

bool CheckHolds(const TNameCheck &check, const QString &name, const QString &fullPath)
{
    switch (check.kind) {
    case TCheckKind::None: return true;
    case TCheckKind::NameHas: return NameContains(name, check.text);
    case TCheckKind::NameLacks: return !NameContains(name, check.text);
    case TCheckKind::FileIsLarge: return GetFileSizeByName(fullPath) == cOldImageLarge;
    }
    return false;
}

bool PatternApplies(const TNameRule &rule, const QString &name)
{
    if (rule.test == TNameTest::Regex)
        return QRegularExpression(QString::fromUtf8(rule.patterns[0]), cNameRegexOptions).match(name).hasMatch();
    return std::any_of(rule.patterns.begin(), rule.patterns.end(),
                       [&](const char *text) { return text && NameContains(name, text); });
}

int NumberOrMinusOne(const QString &digits)
{
    bool ok = false;
    const int n = digits.toInt(&ok);
    return ok ? n : -1;
}

} // namespace

bool InSortedList(int value, std::span<const int> list)
{
    return std::binary_search(list.begin(), list.end(), value);
}

TDevType DevTypeByHardwareCode(int hardwareCode, int variant)
{
    if (hardwareCode == cHwCodeByVariant) {
        for (const TVariantRow &row : kVariants30)
            if (InSortedList(variant, row.variants))
                return row.type;
        return devNone;
    }
    for (const THwCodeRow &row : kHwCodes)
        if (row.code == hardwareCode)
            return row.type;
    return devNone;
}

TDevType DevTypeByVersionTag(const QString &name)
{
    const QRegularExpression tag(QStringLiteral(R"(v\w+(-(\d+))?\((\d+?)\))"), cNameRegexOptions);
    const QRegularExpressionMatch m = tag.match(name);
    if (!m.hasMatch())
        return devNone;
    return DevTypeByHardwareCode(NumberOrMinusOne(m.captured(2)), NumberOrMinusOne(m.captured(3)));
}

TDevType DevTypeByNamePatterns(const QString &name, const QString &fullPath)
{
    for (const TNameRule &rule : kNameRules) {
        if (!PatternApplies(rule, name))
            continue;
        if (!std::all_of(rule.needs.begin(), rule.needs.end(),
                         [&](const TNameCheck &c) { return CheckHolds(c, name, fullPath); }))
            continue;
        if (rule.altIf.kind != TCheckKind::None && CheckHolds(rule.altIf, name, fullPath))
            return rule.altType;
        return rule.type;
    }
    return devNone;
}
