#pragma once
// Text logs: timestamped lines, hex dumps of every frame sent and received, free text. Logging never
// raises and never reports a failure: a line that cannot be written is dropped and the next one tries again.

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class QStringEncoder;

// A high-resolution stopwatch.
class TTimeMeter
{
public:
    struct TCounter
    {
        int64_t counter = 0;
        int64_t frequency = 0;
    };

    explicit TTimeMeter(bool Autostart = false);
    void Start();
    void Stop();
    double Value() const; // seconds between the last Start and Stop
    double CurValue();    // Stop, then Value
    QString ValueStr() const;
    QString CurValueStr();

    static QString MsText(double seconds); // "1 234.500 мс"

private:
    static TCounter now();
    TCounter fStart, fStop;
};

using TFileChangedEvent = std::function<void(const QString &FileName)>;

class ICommonLogger
{
public:
    virtual ~ICommonLogger() = default;

    virtual bool Active() const = 0;
    virtual void SetActive(bool v) = 0;
    virtual QString Dir() const = 0;
    virtual void SetDir(const QString &v) = 0;
    virtual QString Prefix() const = 0;
    virtual void SetPrefix(const QString &v) = 0;
    virtual bool DateInTimestamp() const = 0;
    virtual void SetDateInTimestamp(bool v) = 0;
    virtual int32_t MaxSize() const = 0;
    virtual void SetMaxSize(int32_t v) = 0;
    virtual int CodePage() const = 0;
    virtual void SetCodePage(int v) = 0;
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString &v) = 0;
    virtual QString FileExt() const = 0;
    virtual void SetFileExt(const QString &v) = 0;
    virtual bool UseSizeForHexData() const = 0;
    virtual void SetUseSizeForHexData(bool v) = 0;
    virtual bool UseStat() const = 0;
    virtual void SetUseStat(bool v) = 0;
    virtual bool DateInFileName() const = 0;
    virtual void SetDateInFileName(bool v) = 0;
    virtual bool ContinuePrevFile() const = 0;
    virtual void SetContinuePrevFile(bool v) = 0;
    virtual bool DayInDir() const = 0;
    virtual void SetDayInDir(bool v) = 0;
    virtual QString Banner() const = 0;
    virtual void SetBanner(const QString &v) = 0;
    virtual void SetOnFileChanged(TFileChangedEvent e) = 0;
    // Full name of the file being written (empty before the first line).
    virtual QString CurrentFile() const = 0;

    virtual bool Open() = 0;
    virtual bool IsOpened() const = 0;
    virtual void Close() = 0;
    virtual void Clear() = 0;
    virtual void AddStr(const QString &Str, bool NeedTime = true, const QString &Delim = QString()) = 0;
    // Str is a format with %1, %2, ... filled from Params in order.
    virtual void AddStrF(const QString &Str, const QVariantList &Params, bool NeedTime = true,
                         const QString &Delim = QString()) = 0;
    virtual void AddStrSimple(const QString &Str) = 0;
    virtual void AddTitleStr(const QString &Title, const QString &Str, bool NeedTime = true,
                             const QString &Delim = QString()) = 0;
    virtual void AddEmptyLine() = 0;
    virtual void AddHexData(const QByteArray &data, bool IsReq, const QString &Prefix = QString()) = 0;
    virtual void AddHexData(const void *data, int ASize, bool IsReq, const QString &Prefix = QString()) = 0;
    // The delimiter word stands where the direction mark would.
    virtual void AddHexDataDelim(const QByteArray &data, const QString &Delim, const QString &Prefix = QString()) = 0;
    virtual void AddHexDataDelim(const void *data, int ASize, const QString &Delim,
                                 const QString &Prefix = QString()) = 0;
};

class ISafeLogger : public ICommonLogger
{
public:
    // For several calls in one piece: the inner logger, held until Unlock.
    virtual ICommonLogger *Lock() = 0;
    virtual void Unlock() = 0;
};

class TCommonLogger : public ICommonLogger
{
public:
    TCommonLogger(const QString &ADir, const QString &APrefix, bool AActive);
    ~TCommonLogger() override;

    bool Active() const override { return fActive; }
    void SetActive(bool v) override;
    QString Dir() const override { return fDir; }
    void SetDir(const QString &v) override;
    QString Prefix() const override { return fPrefix; }
    void SetPrefix(const QString &v) override { fPrefix = v; }
    bool DateInTimestamp() const override { return fUseDate; }
    void SetDateInTimestamp(bool v) override { fUseDate = v; }
    int32_t MaxSize() const override { return fMaxSize; }
    void SetMaxSize(int32_t v) override { fMaxSize = v; }
    int CodePage() const override { return fCodePage; }
    void SetCodePage(int v) override;
    QString FileName() const override { return fFileName; }
    void SetFileName(const QString &v) override;
    QString FileExt() const override { return FFileExt; }
    void SetFileExt(const QString &v) override { FFileExt = v; }
    bool UseSizeForHexData() const override { return FUseSizeForHexData; }
    void SetUseSizeForHexData(bool v) override { FUseSizeForHexData = v; }
    bool UseStat() const override { return FUseStat; }
    void SetUseStat(bool v) override;
    bool DateInFileName() const override { return FDateInFileName; }
    void SetDateInFileName(bool v) override { FDateInFileName = v; }
    bool ContinuePrevFile() const override { return FContinuePrevFile; }
    void SetContinuePrevFile(bool v) override;
    bool DayInDir() const override { return FDayInDir; }
    void SetDayInDir(bool v) override;
    QString Banner() const override { return FBanner; }
    void SetBanner(const QString &v) override { FBanner = v; }
    void SetOnFileChanged(TFileChangedEvent e) override { fOnFileChanged = std::move(e); }
    QString CurrentFile() const override { return fSyncFileName; }

    bool Open() override;
    bool IsOpened() const override { return fFile.isOpen(); }
    void Close() override;
    void Clear() override;
    void AddStr(const QString &Str, bool NeedTime = true, const QString &Delim = QString()) override;
    void AddStrF(const QString &Str, const QVariantList &Params, bool NeedTime = true,
                 const QString &Delim = QString()) override;
    void AddStrSimple(const QString &Str) override;
    void AddTitleStr(const QString &Title, const QString &Str, bool NeedTime = true,
                     const QString &Delim = QString()) override;
    void AddEmptyLine() override;
    void AddHexData(const QByteArray &data, bool IsReq, const QString &Prefix = QString()) override;
    void AddHexData(const void *data, int ASize, bool IsReq, const QString &Prefix = QString()) override;
    void AddHexDataDelim(const QByteArray &data, const QString &Delim, const QString &Prefix = QString()) override;
    void AddHexDataDelim(const void *data, int ASize, const QString &Delim, const QString &Prefix = QString()) override;

    static QString BufToHex(const void *data, int ASize);
    static QString BufToHex(const QByteArray &data);
    static QString NowTime2Str();
    static QString NowDateTime2Str();
    // The folder for a configured value: beside the program unless the value is absolute.
    static QString GetFullDir(const QString &Value);

private:
    QString timestamp() const;
    QString hexLine(const void *data, int ASize, const QString &mark, const QString &Prefix) const;
    void writeLine(const QString &text);
    void writeBlock(const QByteArray &bytes);
    QByteArray encode(const QString &text) const;
    QByteArray preamble() const;
    int openNewFile(const QString &dir, const QDateTime &now, QString &path) const;

    QString fDir;
    QString fPrefix;
    bool fActive = false;
    bool fUseDate = false;
    int32_t fMaxSize = 0;
    int32_t fCurSize = 0;
    TFileChangedEvent fOnFileChanged;
    int fCodePage = 1251;
    QString fFileName;
    QString fSyncFileName;
    bool FUseSizeForHexData = false;
    bool FUseStat = false;
    std::unique_ptr<TTimeMeter> FTimeMeter;
    int32_t FEmptyLineCnt = 0;
    bool FDateInFileName = true;
    bool FContinuePrevFile = false;
    bool FDayInDir = false;
    QString FFileExt = QStringLiteral(".txt");
    QString FBanner;
    QDate FLastST;
    QFile fFile;
};

// The same logger behind one lock, for the worker threads and the user-interface thread at once.
class TSafeLogger : public ISafeLogger
{
public:
    TSafeLogger(const QString &ADir, const QString &APrefix, bool AActive);

    ICommonLogger *Lock() override;
    void Unlock() override;

    bool Active() const override;
    void SetActive(bool v) override;
    QString Dir() const override;
    void SetDir(const QString &v) override;
    QString Prefix() const override;
    void SetPrefix(const QString &v) override;
    bool DateInTimestamp() const override;
    void SetDateInTimestamp(bool v) override;
    int32_t MaxSize() const override;
    void SetMaxSize(int32_t v) override;
    int CodePage() const override;
    void SetCodePage(int v) override;
    QString FileName() const override;
    void SetFileName(const QString &v) override;
    QString FileExt() const override;
    void SetFileExt(const QString &v) override;
    bool UseSizeForHexData() const override;
    void SetUseSizeForHexData(bool v) override;
    bool UseStat() const override;
    void SetUseStat(bool v) override;
    bool DateInFileName() const override;
    void SetDateInFileName(bool v) override;
    bool ContinuePrevFile() const override;
    void SetContinuePrevFile(bool v) override;
    bool DayInDir() const override;
    void SetDayInDir(bool v) override;
    QString Banner() const override;
    void SetBanner(const QString &v) override;
    void SetOnFileChanged(TFileChangedEvent e) override;
    QString CurrentFile() const override;

    bool Open() override;
    bool IsOpened() const override;
    void Close() override;
    void Clear() override;
    void AddStr(const QString &Str, bool NeedTime = true, const QString &Delim = QString()) override;
    void AddStrF(const QString &Str, const QVariantList &Params, bool NeedTime = true,
                 const QString &Delim = QString()) override;
    void AddStrSimple(const QString &Str) override;
    void AddTitleStr(const QString &Title, const QString &Str, bool NeedTime = true,
                     const QString &Delim = QString()) override;
    void AddEmptyLine() override;
    void AddHexData(const QByteArray &data, bool IsReq, const QString &Prefix = QString()) override;
    void AddHexData(const void *data, int ASize, bool IsReq, const QString &Prefix = QString()) override;
    void AddHexDataDelim(const QByteArray &data, const QString &Delim, const QString &Prefix = QString()) override;
    void AddHexDataDelim(const void *data, int ASize, const QString &Delim, const QString &Prefix = QString()) override;

private:
    template <typename F> auto locked(F f) const
    {
        std::lock_guard<std::recursive_mutex> g(fCS);
        return f(*fLogger);
    }

    std::unique_ptr<TCommonLogger> fLogger;
    mutable std::recursive_mutex fCS;
};

// The programmer's one debug log ("Logs" beside the program, prefix "dbg_"), made on first use.
std::shared_ptr<ISafeLogger> GetDbgLogger();
bool DbgLoggerExists();
