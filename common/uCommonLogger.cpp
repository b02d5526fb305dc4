#include "uCommonLogger.h"

#include "uSafeFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMetaObject>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QThread>

#include <chrono>

// ---- TTimeMeter ------------------------------------------------------------------------------------

TTimeMeter::TCounter TTimeMeter::now()
{
    using Clock = std::chrono::steady_clock;
    return TCounter{Clock::now().time_since_epoch().count(), int64_t(Clock::period::den / Clock::period::num)};
}

TTimeMeter::TTimeMeter(bool Autostart)
{
    if (Autostart)
        Start();
}

void TTimeMeter::Start()
{
    fStart = now();
}
void TTimeMeter::Stop()
{
    fStop = now();
}

double TTimeMeter::Value() const
{
    double freq = double(fStart.frequency);
    if (fStart.frequency != fStop.frequency)
        freq = (double(fStart.frequency) + double(fStop.frequency)) / 2.0;
    if (freq <= 0)
        return 0.0;
    return double(fStop.counter - fStart.counter) / freq;
}

double TTimeMeter::CurValue()
{
    Stop();
    return Value();
}

QString TTimeMeter::MsText(double seconds)
{
    QString digits = QString::number(seconds * 1000.0, 'f', 3);
    const bool neg = digits.startsWith(QLatin1Char('-'));
    if (neg)
        digits.remove(0, 1);
    const int point = digits.indexOf(QLatin1Char('.'));
    QString whole = digits.left(point);
    for (int i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QLatin1Char(' '));
    return (neg ? QStringLiteral("-") : QString()) + whole + digits.mid(point) + QStringLiteral(" мс");
}

QString TTimeMeter::ValueStr() const
{
    return MsText(Value());
}

QString TTimeMeter::CurValueStr()
{
    Stop();
    return ValueStr();
}

// ---- TCommonLogger ---------------------------------------------------------------------------------

namespace {

const QString kCRLF = QStringLiteral("\r\n");
// Runs that start in one second share a name; this many of them get a file each.
constexpr int kMaxNameNumber = 999;

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget().section(QLatin1Char('/'), 0, -2);
}

bool isAbsoluteSetting(const QString &v)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    return v.startsWith(QLatin1Char('/')) || v.startsWith(QLatin1String("\\\\")) || drive.match(v).hasMatch();
}

QString withDelimiter(QString path)
{
    if (!path.endsWith(QLatin1Char('/')) && !path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

TCommonLogger::TCommonLogger(const QString &ADir, const QString &APrefix, bool AActive)
    : fPrefix(APrefix), fActive(AActive), FLastST(QDate::currentDate())
{
    SetDir(ADir);
}

TCommonLogger::~TCommonLogger()
{
    Close();
}

QString TCommonLogger::GetFullDir(const QString &Value)
{
    if (Value.isEmpty())
        return QString();
    if (isAbsoluteSetting(Value))
        return withDelimiter(Value);
    QString rel = Value;
    if (rel.startsWith(QLatin1Char('\\')) || rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString base = programDir();
    // An installed program's folder is not ours to write: the same name under the user's data folder.
    // The package marks its copy, since for root the folder is writable all the same.
    if (!QFileInfo(base).isWritable() || QFileInfo::exists(base + QStringLiteral("/zirel-installed"))) {
        const QString app = QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Zirel")
                                                                          : QCoreApplication::applicationName();
        base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Zirel/") + app;
    }
    return withDelimiter(base + QLatin1Char('/') + rel);
}

void TCommonLogger::SetActive(bool v)
{
    fActive = v;
    if (!v)
        Close();
}

void TCommonLogger::SetDir(const QString &v)
{
    fDir = GetFullDir(v);
}

void TCommonLogger::SetCodePage(int v)
{
    if (v == fCodePage)
        return;
    fCodePage = v;
    Close();
}

void TCommonLogger::SetFileName(const QString &v)
{
    if (v == fFileName)
        return;
    const QFileInfo fi(v);
    fFileName = fi.fileName();
    if (v.contains(QLatin1Char('/')) || v.contains(QLatin1Char('\\')))
        SetDir(fi.path());
}

void TCommonLogger::SetUseStat(bool v)
{
    FUseStat = v;
    if (v && !FTimeMeter)
        FTimeMeter = std::make_unique<TTimeMeter>();
    else if (!v)
        FTimeMeter.reset();
}

void TCommonLogger::SetContinuePrevFile(bool v)
{
    FContinuePrevFile = v;
    if (fMaxSize <= 0)
        fMaxSize = 1048576;
}

void TCommonLogger::SetDayInDir(bool v)
{
    if (v && !FDayInDir) {
        FDateInFileName = false;
        fUseDate = true;
        FLastST = QDate::currentDate();
    }
    FDayInDir = v;
}

QByteArray TCommonLogger::encode(const QString &text) const
{
    switch (fCodePage) {
    case 1200: {
        QStringEncoder e(QStringEncoder::Utf16LE);
        return e.encode(text);
    }
    case 1201: {
        QStringEncoder e(QStringEncoder::Utf16BE);
        return e.encode(text);
    }
    case 65001: return text.toUtf8();
    default: {
        QStringEncoder e(QStringLiteral("windows-%1").arg(fCodePage).toLatin1().constData());
        if (!e.isValid())
            return text.toLocal8Bit();
        return e.encode(text);
    }
    }
}

QByteArray TCommonLogger::preamble() const
{
    switch (fCodePage) {
    case 1200: return QByteArray("\xFF\xFE", 2);
    case 1201: return QByteArray("\xFE\xFF", 2);
    case 65001: return QByteArray("\xEF\xBB\xBF", 3);
    default: return QByteArray();
    }
}

// A generated name is made by this run alone: one that exists already (another run in the same second,
// or this log's own full file at a roll-over) gets the next free number, as in dbg_2024.05.17_14.03.22_2.txt.
int TCommonLogger::openNewFile(const QString &dir, const QDateTime &now, QString &path) const
{
    const QDate d = now.date();
    const QTime t = now.time();
    auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    const QString time = two(t.hour()) + QLatin1Char('.') + two(t.minute()) + QLatin1Char('.') + two(t.second());
    const QString stem = FDateInFileName ? fPrefix + QStringLiteral("%1.").arg(d.year(), 4, 10, QLatin1Char('0')) +
                                               two(d.month()) + QLatin1Char('.') + two(d.day()) + QLatin1Char('_') + time
                                         : fPrefix + time;
    for (int n = 1; n <= kMaxNameNumber; ++n) {
        path = dir + stem + (n == 1 ? QString() : QStringLiteral("_%1").arg(n)) + FFileExt;
        bool taken = false;
        const int fd = OpenLogFile(path, true, taken);
        if (fd >= 0 || !taken)
            return fd;
    }
    return -1;
}

bool TCommonLogger::Open()
{
    const bool continuing = FContinuePrevFile && fMaxSize > 0 && fCurSize < fMaxSize;
    // Not Close(): empty lines asked for before this line opened the file must still be written.
    if (fFile.isOpen())
        fFile.close();
    fCurSize = 0;
    const QDateTime now = QDateTime::currentDateTime();
    QString dir = fDir;
    if (dir.isEmpty())
        return false;
    if (FDayInDir)
        dir += QStringLiteral("%1.%2.%3/")
                   .arg(now.date().year(), 4, 10, QLatin1Char('0'))
                   .arg(now.date().month(), 2, 10, QLatin1Char('0'))
                   .arg(now.date().day(), 2, 10, QLatin1Char('0'));
    QString name = fFileName;
    if (name.isEmpty() && continuing) {
        const QFileInfoList found =
            QDir(dir).entryInfoList(QStringList{fPrefix + QLatin1Char('*') + FFileExt}, QDir::Files | QDir::Hidden);
        QStringList small;
        for (const QFileInfo &fi : found)
            if (fi.size() < fMaxSize)
                small << fi.fileName();
        if (small.size() == 1)
            name = small.first();
    }
    if (!QDir().mkpath(dir))
        return false;
    QString path = dir + name;
    bool taken = false;
    const int fd = name.isEmpty() ? openNewFile(dir, now, path) : OpenLogFile(path, false, taken);
    if (fd < 0 ||
        !fFile.open(fd, QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle))
        return false;
    fSyncFileName = path;
    if (fOnFileChanged) {
        QCoreApplication *app = QCoreApplication::instance();
        if (app && QThread::currentThread() != app->thread()) {
            const QString fileName = fSyncFileName;
            auto cb = fOnFileChanged;
            QMetaObject::invokeMethod(
                app, [cb, fileName] { cb(fileName); }, Qt::BlockingQueuedConnection);
        } else {
            fOnFileChanged(fSyncFileName);
        }
    }
    const bool wasEmpty = fFile.size() == 0;
    if (!wasEmpty)
        fFile.seek(fFile.size());
    else
        fFile.write(preamble());
    if (!FBanner.isEmpty()) {
        QString banner = FBanner;
        if (wasEmpty) {
            int i = 0;
            while (i < banner.size() && (banner.at(i).isSpace() || banner.at(i) == QLatin1Char('\r')))
                ++i;
            banner = banner.mid(i);
        }
        writeBlock(encode(banner + kCRLF));
    }
    return true;
}

void TCommonLogger::Close()
{
    if (fFile.isOpen())
        fFile.close();
    fCurSize = 0;
    FEmptyLineCnt = 0;
}

void TCommonLogger::Clear()
{
    if (fFile.isOpen())
        fFile.resize(0);
}

void TCommonLogger::writeBlock(const QByteArray &bytes)
{
    fCurSize += int32_t(bytes.size());
    if (!FUseStat || !FTimeMeter) {
        fFile.write(bytes);
        return;
    }
    FTimeMeter->Start();
    fFile.write(bytes);
    const double perByte = bytes.isEmpty() ? 0.0 : FTimeMeter->CurValue() / bytes.size();
    if (perByte >= 0.000001)
        fFile.write(QString::asprintf("write speed: %.3f ms\r\n", perByte * 1000.0).toLatin1());
}

void TCommonLogger::writeLine(const QString &text)
{
    if (!fActive)
        return;
    bool reopen = !fFile.isOpen() || (fMaxSize > 0 && fCurSize >= fMaxSize);
    if (FDayInDir && QDate::currentDate() != FLastST) {
        FLastST = QDate::currentDate();
        reopen = true;
    }
    if (reopen && !Open())
        return;
    if (FEmptyLineCnt > 0) {
        writeBlock(encode(kCRLF.repeated(FEmptyLineCnt)));
        FEmptyLineCnt = 0;
    }
    writeBlock(encode(text));
}

QString TCommonLogger::NowTime2Str()
{
    const QTime t = QTime::currentTime();
    return QString::asprintf("%.2d:%.2d:%.2d.%.3d", t.hour(), t.minute(), t.second(), t.msec());
}

QString TCommonLogger::NowDateTime2Str()
{
    const QDateTime n = QDateTime::currentDateTime();
    const QDate d = n.date();
    const QTime t = n.time();
    return QString::asprintf("%.2d.%.2d.%.4d %.2d:%.2d:%.2d.%.3d", d.day(), d.month(), d.year(), t.hour(), t.minute(),
                             t.second(), t.msec());
}

QString TCommonLogger::timestamp() const
{
    return fUseDate ? NowDateTime2Str() : NowTime2Str();
}

static QString delimPart(const QString &Delim)
{
    return Delim.isEmpty() ? QString() : QLatin1Char(' ') + Delim + QLatin1Char(' ');
}

void TCommonLogger::AddStr(const QString &Str, bool NeedTime, const QString &Delim)
{
    if (!fActive)
        return;
    writeLine((NeedTime ? timestamp() : QString()) + delimPart(Delim) + Str + kCRLF);
}

void TCommonLogger::AddStrF(const QString &Str, const QVariantList &Params, bool NeedTime, const QString &Delim)
{
    if (!fActive)
        return;
    QString s = Str;
    for (const QVariant &p : Params)
        s = s.arg(p.toString());
    AddStr(s, NeedTime, Delim);
}

void TCommonLogger::AddStrSimple(const QString &Str)
{
    if (fActive)
        writeLine(Str + kCRLF);
}

void TCommonLogger::AddTitleStr(const QString &Title, const QString &Str, bool NeedTime, const QString &Delim)
{
    if (!fActive)
        return;
    writeLine(kCRLF + (NeedTime ? timestamp() : QString()) + delimPart(Delim) + Title + kCRLF + Str + kCRLF);
}

void TCommonLogger::AddEmptyLine()
{
    if (fActive)
        ++FEmptyLineCnt;
}

QString TCommonLogger::BufToHex(const void *data, int ASize)
{
    static const char digits[] = "0123456789ABCDEF";
    if (ASize <= 0)
        return QString();
    QString out(ASize * 3 - 1, QLatin1Char(' '));
    const auto *p = static_cast<const uint8_t *>(data);
    QChar *o = out.data();
    for (int i = 0; i < ASize; ++i) {
        o[i * 3] = QLatin1Char(digits[p[i] >> 4]);
        o[i * 3 + 1] = QLatin1Char(digits[p[i] & 0xF]);
    }
    return out;
}

QString TCommonLogger::BufToHex(const QByteArray &data)
{
    return BufToHex(data.constData(), int(data.size()));
}

QString TCommonLogger::hexLine(const void *data, int ASize, const QString &mark, const QString &Prefix) const
{
    QString size;
    if (FUseSizeForHexData)
        size = (QLatin1Char('[') + QString::number(ASize) + QStringLiteral("] ")).leftJustified(6, QLatin1Char(' '));
    return timestamp() + mark + size + Prefix + BufToHex(data, ASize) + kCRLF;
}

void TCommonLogger::AddHexData(const QByteArray &data, bool IsReq, const QString &Prefix)
{
    AddHexData(data.constData(), int(data.size()), IsReq, Prefix);
}

void TCommonLogger::AddHexData(const void *data, int ASize, bool IsReq, const QString &Prefix)
{
    if (fActive)
        writeLine(hexLine(data, ASize, IsReq ? QStringLiteral(" >> ") : QStringLiteral(" << "), Prefix));
}

void TCommonLogger::AddHexDataDelim(const QByteArray &data, const QString &Delim, const QString &Prefix)
{
    AddHexDataDelim(data.constData(), int(data.size()), Delim, Prefix);
}

void TCommonLogger::AddHexDataDelim(const void *data, int ASize, const QString &Delim, const QString &Prefix)
{
    if (fActive)
        writeLine(hexLine(data, ASize, QLatin1Char(' ') + Delim + QLatin1Char(' '), Prefix));
}

// ---- TSafeLogger -----------------------------------------------------------------------------------

TSafeLogger::TSafeLogger(const QString &ADir, const QString &APrefix, bool AActive)
    : fLogger(std::make_unique<TCommonLogger>(ADir, APrefix, AActive))
{
}

ICommonLogger *TSafeLogger::Lock()
{
    fCS.lock();
    return fLogger.get();
}

void TSafeLogger::Unlock()
{
    fCS.unlock();
}

#define ZRL_SAFE_GET(Type, Name)                                                                                       \
    Type TSafeLogger::Name() const                                                                                     \
    {                                                                                                                  \
        return locked([](TCommonLogger &l) { return l.Name(); });                                                      \
    }
#define ZRL_SAFE_SET(Type, Name)                                                                                       \
    void TSafeLogger::Set##Name(Type v)                                                                                \
    {                                                                                                                  \
        locked([&](TCommonLogger &l) { l.Set##Name(v); });                                                             \
    }
#define ZRL_SAFE_PROP(Type, ArgType, Name) ZRL_SAFE_GET(Type, Name) ZRL_SAFE_SET(ArgType, Name)

ZRL_SAFE_PROP(bool, bool, Active)
ZRL_SAFE_PROP(QString, const QString &, Dir)
ZRL_SAFE_PROP(QString, const QString &, Prefix)
ZRL_SAFE_PROP(bool, bool, DateInTimestamp)
ZRL_SAFE_PROP(int32_t, int32_t, MaxSize)
ZRL_SAFE_PROP(int, int, CodePage)
ZRL_SAFE_PROP(QString, const QString &, FileName)
ZRL_SAFE_PROP(QString, const QString &, FileExt)
ZRL_SAFE_PROP(bool, bool, UseSizeForHexData)
ZRL_SAFE_PROP(bool, bool, UseStat)
ZRL_SAFE_PROP(bool, bool, DateInFileName)
ZRL_SAFE_PROP(bool, bool, ContinuePrevFile)
ZRL_SAFE_PROP(bool, bool, DayInDir)
ZRL_SAFE_PROP(QString, const QString &, Banner)
ZRL_SAFE_GET(QString, CurrentFile)
ZRL_SAFE_GET(bool, IsOpened)

#undef ZRL_SAFE_PROP
#undef ZRL_SAFE_SET
#undef ZRL_SAFE_GET

void TSafeLogger::SetOnFileChanged(TFileChangedEvent e)
{
    locked([&](TCommonLogger &l) { l.SetOnFileChanged(std::move(e)); });
}

bool TSafeLogger::Open()
{
    return locked([](TCommonLogger &l) { return l.Open(); });
}

void TSafeLogger::Close()
{
    locked([](TCommonLogger &l) { l.Close(); });
}

void TSafeLogger::Clear()
{
    locked([](TCommonLogger &l) { l.Clear(); });
}

void TSafeLogger::AddStr(const QString &Str, bool NeedTime, const QString &Delim)
{
    locked([&](TCommonLogger &l) { l.AddStr(Str, NeedTime, Delim); });
}

void TSafeLogger::AddStrF(const QString &Str, const QVariantList &Params, bool NeedTime, const QString &Delim)
{
    locked([&](TCommonLogger &l) { l.AddStrF(Str, Params, NeedTime, Delim); });
}

void TSafeLogger::AddStrSimple(const QString &Str)
{
    locked([&](TCommonLogger &l) { l.AddStrSimple(Str); });
}

void TSafeLogger::AddTitleStr(const QString &Title, const QString &Str, bool NeedTime, const QString &Delim)
{
    locked([&](TCommonLogger &l) { l.AddTitleStr(Title, Str, NeedTime, Delim); });
}

void TSafeLogger::AddEmptyLine()
{
    locked([](TCommonLogger &l) { l.AddEmptyLine(); });
}

void TSafeLogger::AddHexData(const QByteArray &data, bool IsReq, const QString &Prefix)
{
    locked([&](TCommonLogger &l) { l.AddHexData(data, IsReq, Prefix); });
}

void TSafeLogger::AddHexData(const void *data, int ASize, bool IsReq, const QString &Prefix)
{
    locked([&](TCommonLogger &l) { l.AddHexData(data, ASize, IsReq, Prefix); });
}

void TSafeLogger::AddHexDataDelim(const QByteArray &data, const QString &Delim, const QString &Prefix)
{
    locked([&](TCommonLogger &l) { l.AddHexDataDelim(data, Delim, Prefix); });
}

void TSafeLogger::AddHexDataDelim(const void *data, int ASize, const QString &Delim, const QString &Prefix)
{
    locked([&](TCommonLogger &l) { l.AddHexDataDelim(data, ASize, Delim, Prefix); });
}

// ---- the debug log ---------------------------------------------------------------------------------

namespace {
std::mutex gDbgLock;
std::shared_ptr<ISafeLogger> gDbgLogger;
} // namespace

std::shared_ptr<ISafeLogger> GetDbgLogger()
{
    std::lock_guard<std::mutex> g(gDbgLock);
    if (!gDbgLogger)
        gDbgLogger = std::make_shared<TSafeLogger>(QStringLiteral("\\Logs"), QStringLiteral("dbg_"), true);
    return gDbgLogger;
}

bool DbgLoggerExists()
{
    std::lock_guard<std::mutex> g(gDbgLock);
    return gDbgLogger != nullptr;
}
