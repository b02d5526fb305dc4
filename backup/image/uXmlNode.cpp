#include "uXmlNode.h"

#include <QXmlStreamReader>

QString TXmlNode::Attr(const QString &AName) const
{
    const int i = AttrIndex(AName);
    return i < 0 ? QString() : Attrs[i].second;
}

int TXmlNode::AttrIndex(const QString &AName) const
{
    for (int i = 0; i < Attrs.size(); ++i)
        if (Attrs[i].first == AName)
            return i;
    return -1;
}

void TXmlNode::SetAttr(const QString &AName, const QString &AValue)
{
    const int i = AttrIndex(AName);
    if (i < 0)
        Attrs.append({AName, AValue});
    else
        Attrs[i].second = AValue;
}

int TXmlNode::RemoveAttr(const QString &AName)
{
    const int i = AttrIndex(AName);
    if (i >= 0)
        Attrs.removeAt(i);
    return i;
}

TXmlNode *TXmlNode::InsertChild(int Index, const QString &AName)
{
    auto it = Children.insert(Children.begin() + Index, std::make_unique<TXmlNode>(AName));
    return it->get();
}

TXmlNode *TXmlNode::FirstChild(const QString &AName) const
{
    for (const auto &c : Children)
        if (c->Name == AName)
            return c.get();
    return nullptr;
}

int TXmlNode::ChildCount(const QString &AName) const
{
    int n = 0;
    for (const auto &c : Children)
        n += c->Name == AName ? 1 : 0;
    return n;
}

std::unique_ptr<TXmlNode> TXmlNode::Clone() const
{
    auto copy = std::make_unique<TXmlNode>(Name);
    copy->Text = Text;
    copy->Attrs = Attrs;
    for (const auto &c : Children)
        copy->Children.push_back(c->Clone());
    return copy;
}

QString ImageCorruptText() { return QStringLiteral("Файл образа поврежден или изменен"); }

QString XmlDeclUtf8() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"); }
QString XmlDeclUtf16() { return QStringLiteral("<?xml version=\"1.0\" encoding=\"utf16\"?>"); }

namespace {

QString escaped(const QString &s)
{
    QString out;
    out.reserve(s.size());
    for (const QChar c : s) {
        switch (c.unicode()) {
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '&': out += QLatin1String("&amp;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

void writeNode(const TXmlNode &n, int level, QString &out)
{
    const QString indent = QLatin1String("\r\n") + QString(level, QLatin1Char('\t'));
    out += indent + QLatin1Char('<') + n.Name;
    for (const auto &a : n.Attrs)
        out += QLatin1Char(' ') + a.first + QLatin1String("=\"") + escaped(a.second) + QLatin1Char('"');
    if (!n.Children.empty()) {
        out += QLatin1Char('>');
        for (const auto &c : n.Children)
            writeNode(*c, level + 1, out);
        out += indent + QLatin1String("</") + n.Name + QLatin1Char('>');
    } else if (!n.Text.isEmpty())
        out += QLatin1Char('>') + escaped(n.Text) + QLatin1String("</") + n.Name + QLatin1Char('>');
    else
        out += QLatin1String("/>");
}

} // namespace

QString XmlTextForm(const TXmlNode &Root, const QString &Decl)
{
    QString out = Decl;
    writeNode(Root, 0, out);
    return out;
}

std::unique_ptr<TXmlNode> ParseXml(const QByteArray &Data, QString &Error)
{
    QXmlStreamReader r(Data);
    std::unique_ptr<TXmlNode> root;
    std::vector<TXmlNode *> open;
    int elements = 0;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement: {
            // Writing back and freeing the tree recurse once per level: a crafted nesting would
            // overflow the stack, and a flood of elements would take gigabytes before it failed.
            if (open.size() >= size_t(kXmlMaxDepth) || ++elements > kXmlMaxElements) {
                Error = ImageCorruptText();
                return nullptr;
            }
            TXmlNode *n = nullptr;
            if (open.empty()) {
                root = std::make_unique<TXmlNode>(r.name().toString());
                n = root.get();
            } else {
                open.back()->Text.clear(); // the indentation before a child is not the parent's text
                n = open.back()->AddChild(r.name().toString());
            }
            for (const QXmlStreamAttribute &a : r.attributes())
                n->Attrs.append({a.qualifiedName().toString(), a.value().toString()});
            open.push_back(n);
            break;
        }
        case QXmlStreamReader::EndElement:
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            if (!open.empty() && open.back()->Children.empty())
                open.back()->Text += r.text();
            break;
        default:
            break;
        }
    }
    if (r.hasError() || !root) {
        Error = r.hasError() ? r.errorString() : QStringLiteral("Premature end of document.");
        return nullptr;
    }
    return root;
}
