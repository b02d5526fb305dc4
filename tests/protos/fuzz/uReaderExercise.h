#pragma once
// Shared by the seeded random test and the libFuzzer target: parse one input and ask the reader
// every question a caller can ask, checking what each option mode promises.
#include "uzrlArgs.h"
#include "uzrlErrors.h"
#include "uzrlReader.h"

#include <QByteArray>
#include <QString>

// Mode bits: which of the raise options, whether commands only, whether the input is bytes.
enum TReaderMode { rmRecorded = 0, rmNotRaise = 1, rmImmediately = 2, rmRaiseMask = 3, rmInfoOnly = 4, rmBinary = 8 };

// Empty when the reader kept its promises; otherwise what went wrong. Exceptions other than
// EzrlError are not caught: any of them is a fault for the caller to report.
inline QString ExerciseReader(const QByteArray &input, int mode)
{
    TzrlOptions opt;
    const int raise = mode & rmRaiseMask;
    if (raise == rmNotRaise)
        opt |= toptNotRaise;
    if (raise == rmImmediately)
        opt |= toptRaiseErrorsImmediately;
    if (mode & rmInfoOnly)
        opt |= toptInfoOnly;
    auto r = TzrlReader::Create();
    try {
        if (mode & rmBinary)
            r->InitBin(input, opt);
        else
            r->InitChar(input, opt);
    } catch (const EzrlError &) {
        if (raise != rmImmediately)
            return QStringLiteral("InitChar raised without toptRaiseErrorsImmediately");
        return QString();
    }
    if (raise == rmImmediately && r->HasParsingErrors())
        return QStringLiteral("an error was recorded under toptRaiseErrorsImmediately");

    const qsizetype nibbles = r->Buf().size();
    if (r->Count() > nibbles)
        return QStringLiteral("more commands than nibbles");
    qint64 argSlots = 0;
    // Every question, the damaged ones included; out-of-range indices too.
    const auto ask = [&](auto &&question) -> bool {
        try {
            question();
            return true;
        } catch (const EzrlError &) {
            return raise != rmNotRaise;
        }
    };
    bool ok = ask([&] { (void)r->Address(); }) && ask([&] { (void)r->Sync(); });
    for (qint32 i = -1; ok && i <= r->Count(); ++i) {
        ok = ask([&] { (void)r->GetCommandCode(i); }) && ask([&] {
            const TzrlCommand c = r->GetCommand(i);
            QVariant err;
            if (c.HasProtoErrors(err))
                (void)zrlErrToStr(err); // raises when the error argument is missing
            (void)c.Code();
            (void)c.Count();
        });
        qint32 count = 0;
        ok = ok && ask([&] { count = r->GetArgsCount(i); });
        argSlots += count;
        for (qint32 j = -1; ok && j <= count; ++j)
            ok = ask([&] { (void)r->GetArg(i, j); });
        (void)r->HasParsingErrors(i);
        (void)r->HasProtoErrors(i);
    }
    if (!ok)
        return QStringLiteral("a question raised under toptNotRaise");
    // The densest text is a run of "C99": 99 slots for 3 nibbles.
    if (argSlots > 33 * nibbles)
        return QStringLiteral("more argument slots than the text can hold");
    return QString();
}
