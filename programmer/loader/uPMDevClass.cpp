#include "uPMDevClass.h"

#include <iterator>

namespace {

struct TPMDevClassRow
{
    TPMDevClass devClass;
    const char *code;
    const char *name;
};

// One row per class, in declared order.
// clang-format off
constexpr TPMDevClassRow kClasses[] = {
    {pmdNone, "NONE", ""},
    {pmdOther, "OTHER", ""},
    {pmdOU, "OU", "ОУ и БУ"},
    {pmdPults, "KT", "Контроллеры"},
    {pmdBS, "BS", "БС"},
    {pmdBSx2, "BSx2", "БС x2"},
    {pmdMR, "MR", "МР"},
    {pmdTablo, "TABLO", "МИ"},
    {pmd803, "Z803", "Зирел-803"},
};
// clang-format on

constexpr bool RowsInDeclaredOrder()
{
    for (std::size_t i = 0; i < std::size(kClasses); ++i)
        if (kClasses[i].devClass != static_cast<TPMDevClass>(i))
            return false;
    return true;
}
static_assert(RowsInDeclaredOrder() && std::size(kClasses) == pmd803 + 1);

const TPMDevClassRow *RowOf(TPMDevClass devClass)
{
    const auto i = static_cast<std::size_t>(devClass);
    return i < std::size(kClasses) ? &kClasses[i] : nullptr;
}

} // namespace

QString PMDevClassCode(TPMDevClass devClass)
{
    const TPMDevClassRow *row = RowOf(devClass);
    return row ? QString::fromUtf8(row->code) : QString();
}

QString PMDevClassName(TPMDevClass devClass)
{
    const TPMDevClassRow *row = RowOf(devClass);
    return row ? QString::fromUtf8(row->name) : QString();
}

bool PMDevClassFromCode(const QString &code, TPMDevClass &devClass)
{
    for (const TPMDevClassRow &row : kClasses)
        if (code == QLatin1String(row.code)) {
            devClass = row.devClass;
            return true;
        }
    return false;
}
