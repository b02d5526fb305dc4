#include "uControlWalk.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>
#include <QWidget>

namespace {

bool IsControl(const QWidget *w)
{
    if (qobject_cast<const QScrollBar *>(w))
        return false; // a part of the view it scrolls
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QLineEdit *>(w) ||
           qobject_cast<const QComboBox *>(w) || qobject_cast<const QAbstractSpinBox *>(w) ||
           qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
           qobject_cast<const QTextEdit *>(w) || qobject_cast<const QAbstractSlider *>(w) ||
           (w->focusPolicy() & Qt::TabFocus);
}

// Qt's own parts of a compound control (a combo box's list, a spin box's edit, a view's viewport and
// header) speak through their owner.
bool IsPartOfAnother(const QWidget *w, const QWidget *window)
{
    if (w->objectName().startsWith(QLatin1String("qt_")) || w->windowType() == Qt::Popup)
        return true;
    for (const QWidget *p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QComboBox *>(p) ||
            qobject_cast<const QAbstractSpinBox *>(p) || p->objectName().startsWith(QLatin1String("qt_")))
            return true;
    return false;
}

bool HasLetterOrDigit(const QString &s)
{
    for (const QChar c : s)
        if (c.isLetterOrNumber())
            return true;
    return false;
}

QString Caption(const QAbstractButton *b)
{
    QString t = b->text();
    t.replace(QLatin1String("&&"), QLatin1String("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t.trimmed();
}

QString Describe(const QWidget *w, const QString &name)
{
    return QStringLiteral("%1 (%2) \"%3\"")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()), name);
}

} // namespace

QStringList UnreachableControls(const QWidget &AWindow)
{
    QStringList faults;
    for (const QWidget *c : AWindow.findChildren<QWidget *>()) {
        if (!IsControl(c) || IsPartOfAnother(c, &AWindow))
            continue;
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(const_cast<QWidget *>(c));
        const QString name = a ? a->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty())
            faults << Describe(c, name) + QStringLiteral(": no accessible name");
        else if (!HasLetterOrDigit(name))
            faults << Describe(c, name) + QStringLiteral(": a name without a word");
        if (const auto *b = qobject_cast<const QAbstractButton *>(c);
            b && HasLetterOrDigit(Caption(b)) && name != Caption(b))
            faults << Describe(c, name) + QStringLiteral(": named otherwise than its caption \"%1\"").arg(Caption(b));
        if (!(c->focusPolicy() & Qt::TabFocus))
            faults << Describe(c, name) + QStringLiteral(": not reached by Tab");
    }
    return faults;
}
