#include "uCommonEntityTree.h"

#include "uDigest.h"
#include "uSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace {

const QString kRoot = QStringLiteral("DEVICE");
const QString kPar = QStringLiteral("par");
const QString kNozzle = QStringLiteral("nozzle");
const QString kValue = QStringLiteral("value");
const QString kCode = QStringLiteral("code");
const QString kDesc = QStringLiteral("desc");
const QString kSign = QStringLiteral("Sign");
// Twice the UTF-16 form of the largest document the element limit lets through.
constexpr qint64 kImageMaxBytes = 16 << 20;

TXmlTree::TBeforeReplace &beforeReplaceHook()
{
    static TXmlTree::TBeforeReplace hook;
    return hook;
}

QByteArray utf16le(const QString &s)
{
    QStringEncoder enc(QStringEncoder::Utf16LE);
    return enc.encode(s);
}

// The text as the file holds it, less what a save never produces and a load may meet in an older
// image: a byte-order mark in front, line ends after the document element.
QString comparable(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

} // namespace

TXmlTree::TXmlTree() { Clear(); }

TXmlTree::~TXmlTree() = default;

void TXmlTree::Clear() { fRoot = std::make_unique<TXmlNode>(kRoot); }

void TXmlTree::SetBeforeReplaceHook(TBeforeReplace Hook) { beforeReplaceHook() = std::move(Hook); }

void TXmlTree::SetDevID(uint64_t ID) { SetValueByCode(nullptr, xc::DevID, QString::number(ID), QStringLiteral("DevID")); }

void TXmlTree::SetProtoName(const QString &Name) { SetValueByCode(nullptr, xc::Proto, Name, QStringLiteral("Proto")); }

QString TXmlTree::ProtoName() const { return GetValueByCode(nullptr, xc::Proto); }

void TXmlTree::SetDevTypeName(const QString &Name)
{
    SetValueByCode(nullptr, xc::DevType, Name, QStringLiteral("DevType"));
}

TXmlNode *TXmlTree::FindPar(const TXmlNode *Parent, const QString &Code) const
{
    for (const auto &c : Parent->Children)
        if (c->Name == kPar && c->Attr(kCode) == Code)
            return c.get();
    return nullptr;
}

TXmlNode *TXmlTree::SetValueByCode(TXmlNode *Parent, const QString &Code, const QString &Value, const QString &Desc,
                                   const QString &Suffix)
{
    if (!Parent)
        Parent = fRoot.get();
    TXmlNode *par = FindPar(Parent, Code);
    if (!par) {
        // Device-level entries stay in front of the nozzles.
        int at = int(Parent->Children.size());
        if (Parent == fRoot.get())
            for (int i = 0; i < at; ++i)
                if (Parent->Children[i]->Name == kNozzle)
                    at = i;
        par = Parent->InsertChild(at, kPar);
        par->SetAttr(kCode, Code);
    }
    if (!Desc.isEmpty())
        par->SetAttr(kDesc, Desc);
    TXmlNode *value = par->FirstChild(kValue + Suffix);
    if (!value)
        value = par->AddChild(kValue + Suffix);
    value->Text = Value;
    return par;
}

QString TXmlTree::GetValueByCode(const TXmlNode *Parent, const QString &Code, const QString &Suffix) const
{
    const TXmlNode *par = FindPar(Parent ? Parent : fRoot.get(), Code);
    const TXmlNode *value = par ? par->FirstChild(kValue + Suffix) : nullptr;
    return value ? value->Text : QString();
}

TXmlNode *TXmlTree::Nozzle(int Index) const
{
    if (Index < 0)
        return nullptr;
    for (const auto &c : fRoot->Children)
        if (c->Name == kNozzle && Index-- == 0)
            return c.get();
    return nullptr;
}

int TXmlTree::NozleCount() const { return fRoot->ChildCount(kNozzle); }

void TXmlTree::SetPar(int Nozzle, const QString &Code, const QString &Value, const QString &Desc,
                      const QString &Suffix)
{
    if (Nozzle < 0)
        return;
    while (NozleCount() <= Nozzle)
        fRoot->AddChild(kNozzle);
    SetValueByCode(this->Nozzle(Nozzle), Code, Value, Desc, Suffix);
}

bool TXmlTree::GetPar(int Nozzle, const QString &Code, const QString &Suffix, QString &Value) const
{
    Value.clear();
    const TXmlNode *n = this->Nozzle(Nozzle);
    if (!n)
        return false;
    Value = GetValueByCode(n, Code, Suffix);
    return true;
}

bool TXmlTree::GetParList(int Nozzle, QList<const TXmlNode *> &List) const
{
    List.clear();
    const TXmlNode *n = this->Nozzle(Nozzle);
    if (!n)
        return false;
    for (const auto &c : n->Children)
        if (c->Name == kPar)
            List.append(c.get());
    return !List.isEmpty();
}

int32_t TXmlTree::CodeToInt(const QString &Code)
{
    bool ok = false;
    const QString t = Code.trimmed();
    const int32_t v = t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? t.mid(2).toInt(&ok, 16) : t.toInt(&ok, 10);
    return ok ? v : 0;
}

bool TXmlTree::GetParData(const TXmlNode *Par, int32_t &Code, QString &Value)
{
    Code = Par ? CodeToInt(Par->Attr(kCode)) : 0;
    const TXmlNode *value = Par ? Par->FirstChild(kValue) : nullptr;
    Value = value ? value->Text : QString();
    return Code > 0;
}

int TXmlTree::ParCount(int Nozzle) const
{
    const TXmlNode *n = this->Nozzle(Nozzle);
    return n ? n->ChildCount(kPar) : 0;
}

QString TXmlTree::Signature(const QString &Text) { return QString::fromLatin1(Md5(utf16le(Text)).toHex().toUpper()); }

bool TXmlTree::SaveToFile(const QString &FN, QString &Error)
{
    Error.clear();
    try {
        const QFileInfo fi(FN);
        if (!QDir().mkpath(fi.absolutePath())) {
            Error = QStringLiteral("Не удалось создать директорию");
            return false;
        }
        // The signature is taken over the text as it reads back, so the saved file always verifies.
        QString parseError;
        std::unique_ptr<TXmlNode> copy = ParseXml(TextForm().toUtf8(), parseError);
        if (!copy)
            throw std::runtime_error(parseError.toStdString());
        copy->RemoveAttr(kSign);
        const QString sign = Signature(XmlTextForm(*copy, XmlDeclUtf8()));
        fRoot->SetAttr(kSign, sign);
        copy->SetAttr(kSign, sign);
        copy = ParseXml(XmlTextForm(*copy, XmlDeclUtf8()).toUtf8(), parseError);
        if (!copy)
            throw std::runtime_error(parseError.toStdString());
        const QByteArray bytes = XmlTextForm(*copy, XmlDeclUtf8()).toUtf8();

        // Written beside the target and renamed over it: an interrupted save leaves the old image whole.
        Error = SaveFileSafely(fi.absoluteFilePath(), bytes, beforeReplaceHook());
        return Error.isEmpty();
    } catch (const std::exception &e) {
        Error = QString::fromUtf8(e.what());
        return false;
    }
}

bool TXmlTree::LoadFromFile(const QString &FN, QString &Error)
{
    Error.clear();
    try {
        // A FIFO or a device would hang the read or never end it; only a regular file is an image.
        const QFileInfo info(FN);
        if (info.exists() && !info.isFile()) {
            Error = QStringLiteral("Файл образа не является обычным файлом: ") + FN;
            return false;
        }
        QFile f(FN);
        if (!f.open(QIODevice::ReadOnly)) {
            Error = f.errorString();
            return false;
        }
        if (f.size() > kImageMaxBytes) {
            Error = ImageCorruptText();
            return false;
        }
        // Bounded even when the file grows while it is read.
        QByteArray bytes = f.read(kImageMaxBytes + 1);
        if (bytes.size() > kImageMaxBytes) {
            Error = ImageCorruptText();
            return false;
        }
        if (f.error() != QFileDevice::NoError) {
            Error = f.errorString();
            return false;
        }
        QString fileText;
        const bool isUtf16 = bytes.contains(utf16le(XmlDeclUtf16()));
        if (isUtf16) {
            QStringDecoder dec(QStringDecoder::Utf16LE);
            fileText = dec.decode(bytes);
            QString text = fileText;
            text.replace(XmlDeclUtf16(), XmlDeclUtf8());
            bytes = text.toUtf8();
        } else
            fileText = QString::fromUtf8(bytes);

        std::unique_ptr<TXmlNode> root = ParseXml(bytes, Error);
        if (!root)
            return false;
        fRoot = std::move(root);
        const QString stored = fRoot->Attr(kSign);
        const int signAt = fRoot->RemoveAttr(kSign);
        const QString decl = isUtf16 ? XmlDeclUtf16() : XmlDeclUtf8();
        if (signAt < 0 || Signature(XmlTextForm(*fRoot, decl)) != stored) {
            Error = ImageCorruptText();
            return false;
        }
        // The signature covers what the image says; a file that says it in other characters (spacing,
        // quotes, comments) was changed by hand all the same.
        auto signedCopy = fRoot->Clone();
        signedCopy->Attrs.insert(signAt, {kSign, stored});
        if (comparable(fileText) != XmlTextForm(*signedCopy, decl)) {
            Error = ImageCorruptText();
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        Error = QString::fromUtf8(e.what());
        return false;
    }
}
