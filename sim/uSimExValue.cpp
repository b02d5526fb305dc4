#include "uSimExValue.h"

#include <QStringList>

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

QString place(const QByteArray &digits, long long exp)
{
    QString m = QString::fromLatin1(digits);
    if (exp >= 0)
        return exp > 30 ? m + "E" + QString::number(exp) : m + QString(int(exp), '0');
    const int k = int(-exp);
    if (k > 30)
        return m + "E" + QString::number(exp);
    while (m.size() <= k)
        m.prepend('0');
    return m.left(m.size() - k) + "." + m.right(k);
}

bool isZero(const QString &v)
{
    bool any = false;
    for (QChar c : v) {
        if (c.isDigit() && c != '0')
            return false;
        any = any || c.isDigit();
    }
    return any;
}

} // namespace

bool SimGroupsToText(const QByteArray &groups, QString &text)
{
    QStringList values;
    int i = 0;
    const int n = int(groups.size());
    while (i < n) {
        const char c = groups[i++];
        if (c >= 'E' && c <= 'O') {
            for (char z = 'E'; z <= c; ++z)
                values << "0";
            continue;
        }
        if (c != 'A' && c != 'B')
            return false;
        const int from = i;
        while (i < n && isDigit(groups[i]))
            ++i;
        if (i == from)
            return false;
        const QByteArray digits = groups.mid(from, i - from);
        long long exp = 0;
        if (i < n && (groups[i] == 'C' || groups[i] == 'D')) {
            const bool neg = groups[i++] == 'D';
            const int e0 = i;
            while (i < n && isDigit(groups[i]))
                ++i;
            if (i == e0 || i - e0 > 6)
                return false;
            exp = groups.mid(e0, i - e0).toLongLong();
            if (neg)
                exp = -exp;
        }
        values << (c == 'B' ? "-" : "") + place(digits, exp);
    }
    if (values.isEmpty())
        return false;
    text = values.join('|');
    return true;
}

QByteArray SimTextToGroups(const QString &text)
{
    QByteArray out;
    int zeros = 0;
    auto flushZeros = [&] {
        while (zeros > 0) {
            const int run = std::min(zeros, 11); // E .. O
            out.append(char('E' + run - 1));
            zeros -= run;
        }
    };
    for (QString v : text.split('|')) {
        v = v.trimmed();
        if (isZero(v)) {
            ++zeros;
            continue;
        }
        flushZeros();
        const bool neg = v.startsWith('-');
        if (neg)
            v.remove(0, 1);
        long long exp = 0;
        const int e = v.indexOf('E', 0, Qt::CaseInsensitive);
        if (e >= 0) {
            exp = v.mid(e + 1).toLongLong();
            v.truncate(e);
        }
        const int point = v.indexOf('.');
        if (point >= 0) {
            exp -= v.size() - point - 1;
            v.remove(point, 1);
        }
        while (v.size() > 1 && v.startsWith('0'))
            v.remove(0, 1);
        out.append(neg ? 'B' : 'A');
        out.append(v.toLatin1());
        if (exp != 0)
            out.append((exp > 0 ? "C" : "D") + QByteArray::number(std::llabs(exp)));
    }
    flushZeros();
    return out;
}
