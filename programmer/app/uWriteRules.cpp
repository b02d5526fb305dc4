#include "uWriteRules.h"

#include "uCifImage.h"
#include "uCifUtils.h"
#include "uIdRules.h"
#include "uLoaderReply.h"

#include <QFileInfo>

bool IsStatusOnlyError(const QString &Error)
{
    return Error == kReplyReadError || Error == kReplyBadCheck;
}

QString WriteConfirmText(bool IsLoader)
{
    if (IsLoader)
        return QStringLiteral("СЕЙЧАС НАЧНЕТСЯ ПЕРЕПРОГРАММИРОВАНИЕ ЗАГРУЗЧИКА. НА ЭТО ВРЕМЯ НЕОБХОДИМО ОБЕСПЕЧИТЬ "
                              "СТАБИЛЬНОЕ ЭЛЕКТРОПИТАНИЕ УСТРОЙСТВА. ПРИ ПРОПАДАНИИ ПИТАНИЯ УСТРОЙСТВО МОЖЕТ ВЫЙТИ ИЗ "
                              "СТРОЯ, И ДЛЯ ВОССТАНОВЛЕНИЯ ПОТРЕБУЕТСЯ ОТПРАВКА НА ЗАВОД-ИЗГОТОВИТЕЛЬ.\r\n\r\nПродолжить?");
    return QStringLiteral("ПОСЛЕ ПРОГРАММИРОВАНИЯ УСТРОЙСТВА ВСЕ ЕГО ПАРАМЕТРЫ ПРИМУТ ЗАВОДСКИЕ ЗНАЧЕНИЯ, А СЧЕТЧИКИ "
                          "ОБНУЛЯТСЯ.\r\n\r\nПродолжить?");
}

QString ParseSinglePassword(const QString &Text, int32_t &Pass)
{
    const auto v = ParseInt64(Text);
    if (!v)
        return wr::kBadPass;
    Pass = int32_t(uint32_t(uint64_t(*v) & 0xFFFFFFFFu));
    return QString();
}

QString ParsePassList(const QString &Text, TPassArray &Pass)
{
    TPassArray out;
    for (const QString &part : Text.split(u'-')) {
        const auto v = ParseId32(part);
        if (!v)
            return wr::kBadPass;
        out.append(int32_t(*v));
    }
    Pass = out;
    return QString();
}

QString ParseIdList(const QStringList &Texts, TIDs &IDs)
{
    TIDs out;
    for (const QString &t : Texts) {
        const auto v = ParseId32(t);
        if (!v)
            return wr::kBadId;
        out.append(*v);
    }
    IDs = out;
    return QString();
}

QString PrepareWriteJob(const QString &FileName, bool Multi, TJournalRec &Job, int32_t &Size, bool *IsLoader)
{
    // The file may have gone since the port page showed it.
    if (!QFileInfo::exists(FileName))
        return QStringLiteral("Указанный файл не существует");
    QByteArray file;
    QString err = LoadFileBytes(FileName, file);
    if (!err.isEmpty())
        return err;
    QByteArray image;
    err = CifWriteImage(file, Multi, image, Size);
    if (!err.isEmpty())
        return err;
    Job.fFileName = QFileInfo(FileName).fileName();
    Job.fOrigFN.clear();
    Job.FileData = image;
    if (IsLoader)
        *IsLoader = IsLoaderCif(file);
    return QString();
}

bool FileIsLoader(const QString &FileName)
{
    QByteArray file;
    if (!LoadFileBytes(FileName, file).isEmpty())
        return false;
    return IsLoaderCif(file);
}

int32_t ReadBackLength(TDevType Type)
{
    return Type == dev839 || Type == dev63730 ? 147971 : -1;
}
