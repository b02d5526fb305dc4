#pragma once
#include <QByteArray>
#include <QString>
#include <memory>
#include <stdexcept>

// Tag of the constructors whose message is the given text alone (no prefix, no class text, no
// fields stored): the "CreateFrm" form, the caller doing the formatting.
struct TzrlPlain {};

// Errors of the packet units. what() is the message in UTF-8; Message() gives it back as text.
class EzrlError : public std::runtime_error {
public:
    // "<pref> Ошибка <Error> в позиции <pos> пакета(<buf>): <msg>"
    EzrlError(qint32 pos, const QByteArray &buf, const QString &pref, const QString &msg);
    // "<pref> Ошибка <Error>: <msg>"
    EzrlError(const QString &pref, const QString &msg);
    EzrlError(TzrlPlain, const QString &text);
    static EzrlError CreateFrm(const QString &text) { return EzrlError(TzrlPlain{}, text); }

    // A copy of the same class carrying the same fields and message.
    virtual std::unique_ptr<EzrlError> Clone() const;
    // The class's own error text.
    virtual QString Error() const { return ClassError(); }
    // Throws a copy of the object as its own class.
    [[noreturn]] virtual void Raise() const;

    static QString ClassError();

    qint32 Pos() const { return FPos; }
    const QByteArray &Buf() const { return FBuf; }
    const QString &Msg() const { return FMsg; }
    const QString &Pref() const { return FPref; }
    QString Message() const { return QString::fromUtf8(what()); }

protected:
    EzrlError(const QString &classError, qint32 pos, const QByteArray &buf, const QString &pref,
              const QString &msg);
    EzrlError(const QString &classError, const QString &pref, const QString &msg);

private:
    qint32 FPos = 0;
    QByteArray FBuf;
    QString FMsg;
    QString FPref;
};

// The members every class of the family needs, so that a class is its text and nothing else.
template <class D>
class TzrlErrorClass : public EzrlError {
public:
    TzrlErrorClass(qint32 pos, const QByteArray &buf, const QString &pref, const QString &msg)
        : EzrlError(D::ClassError(), pos, buf, pref, msg) {}
    TzrlErrorClass(const QString &pref, const QString &msg) : EzrlError(D::ClassError(), pref, msg) {}
    TzrlErrorClass(TzrlPlain p, const QString &text) : EzrlError(p, text) {}
    static D CreateFrm(const QString &text) { return D(TzrlPlain{}, text); }

    std::unique_ptr<EzrlError> Clone() const override
    {
        return std::make_unique<D>(static_cast<const D &>(*this));
    }
    QString Error() const override { return D::ClassError(); }
    [[noreturn]] void Raise() const override { throw static_cast<const D &>(*this); }
};

class EzrlInvalidArgType : public TzrlErrorClass<EzrlInvalidArgType> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Неверный тип аргумента"); }
};

class EzrlEOF : public TzrlErrorClass<EzrlEOF> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Попытка чтения из конца потока"); }
};

class EzrlOverflow : public TzrlErrorClass<EzrlOverflow> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Переполнение"); }
};

class EzrlNotEnouthLength : public TzrlErrorClass<EzrlNotEnouthLength> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Недостаточно места в буфере"); }
};

class EzrlInvalidOperation : public TzrlErrorClass<EzrlInvalidOperation> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Недопустимая операция"); }
};

class EzrlInvalidFormat : public TzrlErrorClass<EzrlInvalidFormat> {
public:
    using TzrlErrorClass::TzrlErrorClass;
    static QString ClassError() { return QStringLiteral("Неверный формат пакета"); }
};
