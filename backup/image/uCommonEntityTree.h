#pragma once
// The device image: one controller's saved configuration as a signed XML document (".dev").

#include "uXmlNode.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// Codes of the utility's own entries.
namespace xc {
inline const QString DevID = QStringLiteral("-1");
inline const QString NozzleAddr = QStringLiteral("-2");
inline const QString NozzleMode = QStringLiteral("-3");
inline const QString TotalizerL = QStringLiteral("-4");
inline const QString TotalizerR = QStringLiteral("-5");
inline const QString Proto = QStringLiteral("-6");
inline const QString DevType = QStringLiteral("-7");
inline const QString Tarirovka = QStringLiteral("-100");
// Each flag under a code of its own; images of earlier versions hold only the last of them under -101.
inline const QString WideDose = QStringLiteral("-101");
inline const QString DiscrMode = QStringLiteral("-102");
inline const QString SumFit = QStringLiteral("-103");
} // namespace xc

class TXmlTree
{
public:
    TXmlTree();
    ~TXmlTree();
    TXmlTree(const TXmlTree &) = delete;
    TXmlTree &operator=(const TXmlTree &) = delete;

    void Clear();
    TXmlNode *Root() const { return fRoot.get(); }

    void SetDevID(uint64_t ID);
    void SetProtoName(const QString &Name);
    QString ProtoName() const;
    void SetDevTypeName(const QString &Name);

    // Parent nullptr = the root. A code already present in the parent keeps its place: the value
    // (and desc, when given) is replaced.
    TXmlNode *SetValueByCode(TXmlNode *Parent, const QString &Code, const QString &Value, const QString &Desc = {},
                             const QString &Suffix = {});
    QString GetValueByCode(const TXmlNode *Parent, const QString &Code, const QString &Suffix = {}) const;

    // Storing into a nozzle beyond the last appends empty nozzles up to it.
    void SetPar(int Nozzle, const QString &Code, const QString &Value, const QString &Desc = {},
                const QString &Suffix = {});
    // False when the nozzle does not exist; an entry that is missing reads as an empty value.
    bool GetPar(int Nozzle, const QString &Code, const QString &Suffix, QString &Value) const;
    bool GetParList(int Nozzle, QList<const TXmlNode *> &List) const;
    // True when the code is a device parameter (above 0); an unreadable code is 0.
    static bool GetParData(const TXmlNode *Par, int32_t &Code, QString &Value);
    static int32_t CodeToInt(const QString &Code);
    int ParCount(int Nozzle) const;
    int NozleCount() const;
    TXmlNode *Nozzle(int Index) const;

    QString TextForm() const { return XmlTextForm(*fRoot, XmlDeclUtf8()); }
    static QString Signature(const QString &Text);

    [[nodiscard]] bool SaveToFile(const QString &FN, QString &Error);
    [[nodiscard]] bool LoadFromFile(const QString &FN, QString &Error);

    // Called with the temporary file once the image is written and flushed, before it replaces the
    // target; a hook that throws makes the save fail. For tests of an interrupted save.
    using TBeforeReplace = std::function<void(const QString &TempFile)>;
    static void SetBeforeReplaceHook(TBeforeReplace Hook);

private:
    TXmlNode *FindPar(const TXmlNode *Parent, const QString &Code) const;

    std::unique_ptr<TXmlNode> fRoot;
};
