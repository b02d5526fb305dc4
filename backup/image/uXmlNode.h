#pragma once
// The element tree of a device image and its exact text form. The image's signature covers that text
// character for character, so the document writes it itself instead of leaving it to a general writer.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class TXmlNode
{
public:
    explicit TXmlNode(const QString &AName) : Name(AName) {}
    TXmlNode(const TXmlNode &) = delete;
    TXmlNode &operator=(const TXmlNode &) = delete;

    QString Name;
    // Text of an element without child elements; ignored once it has children.
    QString Text;
    // In the order in which they were set: the text form keeps that order.
    QList<QPair<QString, QString>> Attrs;
    std::vector<std::unique_ptr<TXmlNode>> Children;

    bool HasAttr(const QString &AName) const { return AttrIndex(AName) >= 0; }
    QString Attr(const QString &AName) const;
    // Replaces the value in place, or appends the attribute.
    void SetAttr(const QString &AName, const QString &AValue);
    // The position the attribute had, -1 when there was none.
    int RemoveAttr(const QString &AName);
    int AttrIndex(const QString &AName) const;

    TXmlNode *AddChild(const QString &AName) { return InsertChild(int(Children.size()), AName); }
    TXmlNode *InsertChild(int Index, const QString &AName);
    TXmlNode *FirstChild(const QString &AName) const;
    int ChildCount(const QString &AName) const;

    std::unique_ptr<TXmlNode> Clone() const;
};

// The text of every failed verification of an image.
QString ImageCorruptText();

// The declaration lines the images are written with.
QString XmlDeclUtf8();
QString XmlDeclUtf16();

// Declaration, then every element on its own line after CR LF and one tab per level.
QString XmlTextForm(const TXmlNode &Root, const QString &Decl);

// What a device image can hold at most: DEVICE, nozzle, par, value are four levels; ten nozzles of
// every short and a generous count of extended parameters stay far below the element count.
constexpr int kXmlMaxDepth = 4;
constexpr int kXmlMaxElements = 200000;

// The document element of well-formed XML; nullptr with the reader's message otherwise. A document
// deeper or with more elements than an image can have is refused before it is built any further.
std::unique_ptr<TXmlNode> ParseXml(const QByteArray &Data, QString &Error);
