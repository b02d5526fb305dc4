#include "uProto20Tables.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace {

// Code lists are written as the device documentation lists them ("48-51 54 56"), so each row can
// be held against it; they are expanded once.
struct TLenRow
{
    int32_t len;
    const char *codes;
};

const TLenRow kParLen20[] = {
    {1, "48-51 54 56 62 64 70 78 79 83 93-95 98 99 118 120 132 134-136 138"},
    {2, "55 60 61 63 69 81 87 90 91 96 97 102 119 137 139"},
    {3, "52 53 57-59 67 68 71 80 82 84-86 88 89 133"},
    {4, "74 126"},
    {5, "66 75-77 101 121 122"},
    {6, "72 128 131"},
    {7, "127 129 130"},
    {8, "73 92"},
    {12, "123"},
    {13, "100"},
    {14, "125"},
    {15, "124"},
};

const TLenRow kParLen2N[] = {
    {15, "49"},
    {1, "50 51 54 56 60 69 71 73 78 80 85-87"},
    {2, "55 63 65 68 88 91"},
    {3, "53 59 61 62 67 89 93"},
    {4, "57 58 72 74 90"},
    {5, "66 76 77"},
    {6, "64 79 81-84"},
    {8, "70 75 92"},
};

const char *const kReadOnly20 =
    "1 8 13 20-22 25 26 45 66 67 72 73 76 77 84 92 100 101 121-125 130 253 255 300 311 312 323 385 400 423 425 "
    "506 560 565 596-600 604 668 674 675 695 705 712 713 731 732 734-737 745-747 750 811 844 846";
const char *const kReadOnly2N =
    "8 9 13 20-25 27 45 49 62 64 66 67 70 72 74 76 77 84 85 92 125 222 253-255 300 311 312 323 364 384 385 400 "
    "423 425 487-492 506 560 565 583-585 668 674 675 695 705 712 713 731 732 734-737 745-747 750 811 844 846";

const char *const kUParam20 = "52 74-80 122 126 673 708 710 822 917 1006";
const char *const kUParam2N = "75-77 303 708 710 822 917 1006";

struct TTextRow
{
    int32_t code;
    const char *text;
};

const TTextRow kDeviceTexts[] = {
    {21, "Данные не приняты"},
    {24, "Невозможно выполнить команду"},
    {-101, "Неверное значение параметра"},
    {-102, "Параметр только для чтения"},
    {-103, "Текущие настройки или состояние ТРК не позволяют изменить параметр"},
    {-104, "Отсутствует заданная доза (параметры отпуска в неопределенном состоянии)"},
    {-105, "Параметр не поддерживается"},
    {-106, "Пароль отклонен"},
    {-107, "Требуется пароль администратора"},
    {-108, "Выключен тумблер (провод) \"Настройка\""},
    {-201, "Неизвестный (зарезервированный) код символа или некорректный формат запроса"},
    {-202, "Недопустимое значение дозы отпуска"},
    {-203, "Недопустимое значение признака \"полного бака\""},
    {-204, "Недопустимое значение типа отпуска"},
    {-208, "Отпуск по стоимости, пересчитанной в объем, невозможен"},
    {-209, "Ни один из запрошенных параметров не поддерживается"},
    {-210, "Длина ответа превышает максимально допустимую длину пакета"},
    {-211, "Невозможно выполнить команду"},
    {-212, "Запрос имеет лишние (неизвестные) числовые значения, не равные нулю"},
    {-213, "Запрос имеет лишние или недопустимые типы связок"},
    {-214, "В запросе отсутствуют необходимые связки (данные)"},
    {-215, "Запрошенный (или смежный с ним) пост налива занят"},
    {-301, "Ошибка без указания причины"},
    {-302, "Неверный пароль"},
    {-303, "Неверное значение показаний мерника или юстировочного коэффициента"},
    {-304, "Достигнут предел регулирования или большая разница между заданной дозой и показаниями мерника"},
    {-305, "Неверное значение дискретности"},
    {-306, "Превышено максимальное количество операций записей суммарника"},
    {-307, "Превышено максимальное количество операций юстировки"},
    {-308, "Неверное значение количества импульсов датчика расхода на один литр топлива"},
    {-309, "Возможность предустановки суммарников заблокирована с момента первого задания дозы"},
    {-310, "Юстировка невозможна при включенной термокомпенсации"},
    {-311, "Неверное значение режима термокомпенсации"},
    {-312, "Не выбрана гидроветвь"},
    {-313, "Некорректная последовательность действий"},
    {-314, "Неверное значение параметра"},
    {-315, "Неверное положение переключателя Работа/Настройка"},
    {-401, "Параметр не поддерживается"},
    {-402, "Недопустимое действие"},
    {-403, "Некорректное значение параметра"},
    {-404, "Невозможно выполнить операцию в данный момент"},
    {-405, "Невозможно изменить параметр"},
    {-406, "Ошибка потока"},
    {-410, "Требуется первый пароль"},
    {-411, "Требуется пароль администратора"},
    {-412, "Требуется пароль юстировки"},
    {-421, "Обнаружена попытка подбора пароля"},
};

// -413 .. -420: the password number is the code's distance from -410.
constexpr int32_t kNumberedPassFirst = -420;
constexpr int32_t kNumberedPassLast = -413;

QSet<int32_t> expand(const char *list)
{
    QSet<int32_t> out;
    for (const QString &item : QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList ends = item.split(QLatin1Char('-'));
        const int32_t lo = ends.first().toInt();
        const int32_t hi = ends.last().toInt();
        for (int32_t c = lo; c <= hi; ++c)
            out.insert(c);
    }
    return out;
}

template <size_t N> QHash<int32_t, int32_t> expandLengths(const TLenRow (&rows)[N])
{
    QHash<int32_t, int32_t> out;
    for (const TLenRow &r : rows)
        for (int32_t c : expand(r.codes))
            out.insert(c, r.len);
    return out;
}

struct TTables
{
    QHash<int32_t, int32_t> parLen20 = expandLengths(kParLen20);
    QHash<int32_t, int32_t> parLen2N = expandLengths(kParLen2N);
    QSet<int32_t> readOnly20 = expand(kReadOnly20);
    QSet<int32_t> readOnly2N = expand(kReadOnly2N);
    QSet<int32_t> uParam20 = expand(kUParam20);
    QSet<int32_t> uParam2N = expand(kUParam2N);
};

const TTables &tables()
{
    static const TTables t;
    return t;
}

} // namespace

int32_t TableParLen(TParTable t, int32_t code)
{
    return (t == TParTable::p20 ? tables().parLen20 : tables().parLen2N).value(code, 0);
}

bool TableIsReadOnlyParam(TParTable t, int32_t code)
{
    return (t == TParTable::p20 ? tables().readOnly20 : tables().readOnly2N).contains(code);
}

bool TableIsUParam(TParTable t, int32_t code)
{
    return (t == TParTable::p20 ? tables().uParam20 : tables().uParam2N).contains(code);
}

QString DeviceCodeText(int32_t code)
{
    for (const TTextRow &r : kDeviceTexts)
        if (r.code == code)
            return QString::fromUtf8(r.text);
    if (code >= kNumberedPassFirst && code <= kNumberedPassLast)
        return QStringLiteral("Требуется пароль №%1").arg(-code - 410);
    return QStringLiteral("Ошибка с кодом") + QLatin1Char(' ') + QString::number(code);
}
