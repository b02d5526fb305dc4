// The device image document: layout, text form, signature, and the file that must never lose an image.
#include "uCommonEntityTree.h"
#include "uImageExercise.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString &fn)
{
    QFile f(fn);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString &fn, const QByteArray &bytes)
{
    QFile f(fn);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QByteArray utf16le(const QString &s) { return QStringEncoder(QStringEncoder::Utf16LE).encode(s); }

QString md5Upper(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

// A small image as the read action leaves it.
void fillSample(TXmlTree &t)
{
    t.SetValueByCode(nullptr, xc::Tarirovka, QStringLiteral("8"), QStringLiteral("Tarirovka"));
    t.SetDevID(1234567);
    t.SetProtoName(QStringLiteral("20"));
    t.SetDevTypeName(QStringLiteral("624K"));
    t.SetPar(0, xc::NozzleAddr, QStringLiteral("1"), QStringLiteral("NozzleAddr"));
    t.SetPar(0, QStringLiteral("0x4B"), QStringLiteral("10000"), QStringLiteral("Юстировка"), QStringLiteral("_1"));
    t.SetPar(0, QStringLiteral("0x4B"), QStringLiteral("10010"), QStringLiteral("Юстировка"), QStringLiteral("_2"));
    t.SetPar(0, QStringLiteral("0x30"), QStringLiteral("a<b>&\"c"));
    t.SetPar(0, QStringLiteral("700"), QString());
}

const QString kSampleText = QStringLiteral(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "\r\n<DEVICE>"
    "\r\n\t<par code=\"-100\" desc=\"Tarirovka\">\r\n\t\t<value>8</value>\r\n\t</par>"
    "\r\n\t<par code=\"-1\" desc=\"DevID\">\r\n\t\t<value>1234567</value>\r\n\t</par>"
    "\r\n\t<par code=\"-6\" desc=\"Proto\">\r\n\t\t<value>20</value>\r\n\t</par>"
    "\r\n\t<par code=\"-7\" desc=\"DevType\">\r\n\t\t<value>624K</value>\r\n\t</par>"
    "\r\n\t<nozzle>"
    "\r\n\t\t<par code=\"-2\" desc=\"NozzleAddr\">\r\n\t\t\t<value>1</value>\r\n\t\t</par>"
    "\r\n\t\t<par code=\"0x4B\" desc=\"Юстировка\">\r\n\t\t\t<value_1>10000</value_1>\r\n\t\t\t<value_2>10010</value_2>\r\n\t\t</par>"
    "\r\n\t\t<par code=\"0x30\">\r\n\t\t\t<value>a&lt;b&gt;&amp;&quot;c</value>\r\n\t\t</par>"
    "\r\n\t\t<par code=\"700\">\r\n\t\t\t<value/>\r\n\t\t</par>"
    "\r\n\t</nozzle>"
    "\r\n</DEVICE>");

class XmlTreeFile : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    void TearDown() override { TXmlTree::SetBeforeReplaceHook({}); }
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

} // namespace

TEST(XmlTree, TextFormIsExact)
{
    TXmlTree t;
    EXPECT_EQ(t.TextForm(), QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DEVICE/>"));
    fillSample(t);
    EXPECT_EQ(t.TextForm(), kSampleText);
}

TEST(XmlTree, StoringReplacesInPlaceAndKeepsDeviceEntriesBeforeNozzles)
{
    TXmlTree t;
    fillSample(t);
    t.SetProtoName(QStringLiteral("2N"));                                           // replaces, same place
    t.SetPar(0, QStringLiteral("0x4B"), QStringLiteral("9"), {}, QStringLiteral("_2")); // desc kept
    t.SetValueByCode(nullptr, xc::SumFit, QStringLiteral("True"), QStringLiteral("SumFit")); // after nozzles exist
    QString text = kSampleText;
    text.replace(QStringLiteral("<value>20</value>"), QStringLiteral("<value>2N</value>"));
    text.replace(QStringLiteral("<value_2>10010</value_2>"), QStringLiteral("<value_2>9</value_2>"));
    text.replace(QStringLiteral("\r\n\t<nozzle>"), QStringLiteral("\r\n\t<par code=\"-103\" desc=\"SumFit\">"
                                                                  "\r\n\t\t<value>True</value>\r\n\t</par>\r\n\t<nozzle>"));
    EXPECT_EQ(t.TextForm(), text);
    EXPECT_EQ(t.ProtoName(), QStringLiteral("2N"));
    EXPECT_EQ(t.GetValueByCode(t.Nozzle(0), QStringLiteral("0x4B"), QStringLiteral("_1")), QStringLiteral("10000"));
    EXPECT_EQ(t.GetValueByCode(t.Nozzle(0), QStringLiteral("0x4B")), QString()); // no plain value element

    t.Clear();
    EXPECT_EQ(t.NozleCount(), 0);
    EXPECT_EQ(t.ProtoName(), QString());
}

TEST(XmlTree, NozzleAccessRules)
{
    TXmlTree t;
    t.SetPar(0, xc::NozzleAddr, QStringLiteral("1"));
    t.SetPar(3, xc::NozzleAddr, QStringLiteral("4"));
    EXPECT_EQ(t.NozleCount(), 4); // nozzles 1 and 2 appended empty
    EXPECT_EQ(t.ParCount(1), 0);
    EXPECT_EQ(t.ParCount(3), 1);
    EXPECT_EQ(t.ParCount(9), 0);

    QString v = QStringLiteral("stale");
    EXPECT_FALSE(t.GetPar(4, xc::NozzleAddr, {}, v));
    EXPECT_TRUE(t.GetPar(1, xc::NozzleAddr, {}, v));
    EXPECT_EQ(v, QString());
    EXPECT_TRUE(t.GetPar(3, xc::NozzleAddr, {}, v));
    EXPECT_EQ(v, QStringLiteral("4"));

    QList<const TXmlNode *> list;
    EXPECT_FALSE(t.GetParList(1, list)); // exists, holds nothing
    EXPECT_FALSE(t.GetParList(7, list));
    EXPECT_TRUE(t.GetParList(0, list));
    EXPECT_EQ(list.size(), 1);
}

TEST(XmlTree, ParDataCodes)
{
    struct
    {
        QString code;
        int32_t expect;
        bool device;
    } rows[] = {
        {QStringLiteral("0x4B"), 75, true}, {QStringLiteral("0x8B"), 139, true}, {QStringLiteral("673"), 673, true},
        {QStringLiteral("-2"), -2, false},  {QStringLiteral("abc"), 0, false},   {QStringLiteral("0xZZ"), 0, false},
    };
    for (const auto &r : rows) {
        TXmlTree t;
        t.SetPar(0, r.code, QStringLiteral("v"), {}, {});
        t.SetPar(0, r.code, QStringLiteral("per-position"), {}, QStringLiteral("_1"));
        QList<const TXmlNode *> list;
        ASSERT_TRUE(t.GetParList(0, list));
        int32_t code = 12345;
        QString value;
        EXPECT_EQ(TXmlTree::GetParData(list[0], code, value), r.device) << r.code.toStdString();
        EXPECT_EQ(code, r.expect) << r.code.toStdString();
        EXPECT_EQ(value, QStringLiteral("v"));
    }
}

TEST_F(XmlTreeFile, SaveCreatesFoldersSignsAndReloadsByteIdentical)
{
    TXmlTree t;
    fillSample(t);
    const QString fn = path(QStringLiteral("a/b/c/image.dev"));
    QString err;
    ASSERT_TRUE(t.SaveToFile(fn, err)) << err.toStdString();

    const QByteArray first = readAll(fn);
    ASSERT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<DEVICE Sign=\""));
    // The signature is MD5 over the UTF-16 LE text without Sign, upper-case hex.
    const QString sign = t.Root()->Attr(QStringLiteral("Sign"));
    EXPECT_EQ(sign, md5Upper(utf16le(kSampleText)));
    QString expected = kSampleText;
    expected.replace(QStringLiteral("<DEVICE>"), QStringLiteral("<DEVICE Sign=\"%1\">").arg(sign));
    EXPECT_EQ(first, expected.toUtf8());

    TXmlTree back;
    ASSERT_TRUE(back.LoadFromFile(fn, err)) << err.toStdString();
    EXPECT_FALSE(back.Root()->HasAttr(QStringLiteral("Sign")));
    EXPECT_EQ(back.TextForm(), kSampleText);
    const QString fn2 = path(QStringLiteral("again.dev"));
    ASSERT_TRUE(back.SaveToFile(fn2, err)) << err.toStdString();
    EXPECT_EQ(readAll(fn2), first);
}

TEST_F(XmlTreeFile, AnyChangedCharacterFailsTheLoad)
{
    TXmlTree t;
    t.SetDevID(77);
    t.SetPar(0, QStringLiteral("0x30"), QStringLiteral("5 6"), QStringLiteral("Юст"));
    const QString fn = path(QStringLiteral("img.dev"));
    QString err;
    ASSERT_TRUE(t.SaveToFile(fn, err)) << err.toStdString();
    const QString good = QString::fromUtf8(readAll(fn));

    const QString bad = path(QStringLiteral("bad.dev"));
    for (int i = 0; i < good.size(); ++i) {
        QString text = good;
        // A blank where there is none, a letter where there is a blank: both keep most edits well-formed.
        text[i] = text[i] == QLatin1Char(' ') ? QLatin1Char('x') : QLatin1Char(' ');
        writeAll(bad, text.toUtf8());
        TXmlTree back;
        EXPECT_FALSE(back.LoadFromFile(bad, err)) << "position " << i;
        EXPECT_FALSE(err.isEmpty());
    }
    // Edits that leave the XML well-formed are reported as a changed image.
    const QPair<QString, QString> edits[] = {
        {QStringLiteral("<value>77</value>"), QStringLiteral("<value>78</value>")},
        {QStringLiteral("\r\n\t<nozzle>"), QStringLiteral("\r\n    <nozzle>")},
        {QStringLiteral("<par code=\"-1\""), QStringLiteral("<par  code=\"-1\"")},
        {QStringLiteral("code=\"-1\""), QStringLiteral("code='-1'")},
        {QStringLiteral("</DEVICE>"), QStringLiteral("<!-- -->\r\n</DEVICE>")},
        {QStringLiteral(" Sign=\""), QStringLiteral(" Signx=\"")},
    };
    for (const auto &e : edits) {
        QString text = good;
        ASSERT_TRUE(text.contains(e.first));
        text.replace(e.first, e.second);
        writeAll(bad, text.toUtf8());
        TXmlTree back;
        EXPECT_FALSE(back.LoadFromFile(bad, err));
        EXPECT_EQ(err, QStringLiteral("Файл образа поврежден или изменен")) << e.second.toStdString();
    }
}

TEST_F(XmlTreeFile, MissingSignFails)
{
    writeAll(path(QStringLiteral("nosign.dev")), kSampleText.toUtf8());
    TXmlTree t;
    QString err;
    EXPECT_FALSE(t.LoadFromFile(path(QStringLiteral("nosign.dev")), err));
    EXPECT_EQ(err, QStringLiteral("Файл образа поврежден или изменен"));
}

TEST_F(XmlTreeFile, OldUtf16ImageLoads)
{
    QString text = kSampleText;
    text.replace(QStringLiteral("encoding=\"UTF-8\""), QStringLiteral("encoding=\"utf16\""));
    const QString sign = md5Upper(utf16le(text)); // the old images signed their utf16 text
    text.replace(QStringLiteral("<DEVICE>"), QStringLiteral("<DEVICE Sign=\"%1\">").arg(sign));
    const QByteArray bom("\xFF\xFE", 2);
    for (const QByteArray &lead : {QByteArray(), bom}) {
        writeAll(path(QStringLiteral("old.dev")), lead + utf16le(text));
        TXmlTree t;
        QString err;
        ASSERT_TRUE(t.LoadFromFile(path(QStringLiteral("old.dev")), err)) << err.toStdString();
        EXPECT_EQ(t.ProtoName(), QStringLiteral("20"));
        QString v;
        EXPECT_TRUE(t.GetPar(0, QStringLiteral("0x30"), {}, v));
        EXPECT_EQ(v, QStringLiteral("a<b>&\"c"));
    }
    // The same text signed as if it were UTF-8 does not verify.
    text.replace(sign, md5Upper(utf16le(kSampleText)));
    writeAll(path(QStringLiteral("old.dev")), utf16le(text));
    TXmlTree t;
    QString err;
    EXPECT_FALSE(t.LoadFromFile(path(QStringLiteral("old.dev")), err));
    EXPECT_EQ(err, QStringLiteral("Файл образа поврежден или изменен"));
}

TEST_F(XmlTreeFile, ReadAndFolderErrorsAreReported)
{
    TXmlTree t;
    QString err;
    EXPECT_FALSE(t.LoadFromFile(path(QStringLiteral("absent.dev")), err));
    EXPECT_FALSE(err.isEmpty());
    writeAll(path(QStringLiteral("plainfile")), "x");
    EXPECT_FALSE(t.SaveToFile(path(QStringLiteral("plainfile/sub/img.dev")), err));
    EXPECT_EQ(err, QStringLiteral("Не удалось создать директорию"));
    writeAll(path(QStringLiteral("broken.dev")), "<DEVICE><par>");
    EXPECT_FALSE(t.LoadFromFile(path(QStringLiteral("broken.dev")), err));
    EXPECT_FALSE(err.isEmpty());
}

// An interrupted save, by a failure or by the process being killed between writing and replacing,
// leaves the image that was there before, whole and verifiable.
TEST_F(XmlTreeFile, InterruptedSaveKeepsTheOldImage)
{
    const QString fn = path(QStringLiteral("keep.dev"));
    QString err;
    TXmlTree old;
    fillSample(old);
    ASSERT_TRUE(old.SaveToFile(fn, err)) << err.toStdString();
    const QByteArray before = readAll(fn);

    TXmlTree next;
    next.SetDevID(99);
    TXmlTree::SetBeforeReplaceHook([](const QString &) { throw std::runtime_error("disk gone"); });
    EXPECT_FALSE(next.SaveToFile(fn, err));
    EXPECT_EQ(err, QStringLiteral("disk gone"));
    EXPECT_EQ(readAll(fn), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("keep.dev")});

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TXmlTree::SetBeforeReplaceHook([](const QString &) { ::raise(SIGKILL); });
        QString e;
        (void)next.SaveToFile(fn, e);
        ::_exit(0); // not reached when the hook ran
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(readAll(fn), before);
    TXmlTree back;
    EXPECT_TRUE(back.LoadFromFile(fn, err)) << err.toStdString();

    // Without a hook the same save goes through.
    TXmlTree::SetBeforeReplaceHook({});
    ASSERT_TRUE(next.SaveToFile(fn, err)) << err.toStdString();
    ASSERT_TRUE(back.LoadFromFile(fn, err)) << err.toStdString();
    EXPECT_EQ(back.GetValueByCode(nullptr, xc::DevID), QStringLiteral("99"));
}

// Documents no image can be are refused while they are read, before they are built: a crafted
// nesting would overflow the stack when written back, a flood of elements or a huge file would take
// gigabytes, and a FIFO would never end.
TEST_F(XmlTreeFile, DocumentsNoImageCanBeAreRefusedBeforeTheyAreBuilt)
{
    auto nested = [](int levels) {
        QByteArray open, close;
        for (int i = 0; i < levels; ++i) {
            open += "<a>";
            close.prepend("</a>");
        }
        return open + "x" + close;
    };
    // The root and `children` elements under it.
    auto flood = [](int children) {
        QByteArray d = "<DEVICE>";
        for (int i = 0; i < children; ++i)
            d += "<p/>";
        return d + "</DEVICE>";
    };
    const struct
    {
        const char *name;
        QByteArray doc;
        bool built;
    } rows[] = {
        {"as deep as an image", nested(kXmlMaxDepth), true},
        {"one level deeper", nested(kXmlMaxDepth + 1), false},
        {"30000 levels", nested(30000), false},
        {"as many elements as allowed", flood(kXmlMaxElements - 1), true},
        {"one element more", flood(kXmlMaxElements), false},
    };
    for (const auto &r : rows) {
        QString err;
        const auto root = ParseXml(r.doc, err);
        EXPECT_EQ(root != nullptr, r.built) << r.name;
        if (!r.built) {
            EXPECT_EQ(err, ImageCorruptText()) << r.name;
        }
    }

    TXmlTree t;
    QString err;
    writeAll(path(QStringLiteral("deep.dev")), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nested(30000));
    EXPECT_FALSE(t.LoadFromFile(path(QStringLiteral("deep.dev")), err));
    EXPECT_EQ(err, ImageCorruptText());

    // Sparse: refused by its size, never read.
    QFile huge(path(QStringLiteral("huge.dev")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(qint64(1) << 30));
    huge.close();
    EXPECT_FALSE(t.LoadFromFile(huge.fileName(), err));
    EXPECT_EQ(err, ImageCorruptText());

    const QString fifo = path(QStringLiteral("fifo.dev"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(t.LoadFromFile(fifo, err));
    EXPECT_TRUE(err.contains(fifo)) << err.toStdString();
}

// Bounded random damage of a real image, run in every test run under the sanitizers: the loader
// never crashes, never verifies a document whose text form it cannot reproduce, and what it
// verifies it saves again unchanged. The libFuzzer target runs the same exercise.
TEST_F(XmlTreeFile, DamagedImagesTakeNoHarm)
{
    TXmlTree t;
    fillSample(t);
    QString err;
    ASSERT_TRUE(t.SaveToFile(path(QStringLiteral("good.dev")), err)) << err.toStdString();
    const QByteArray good = readAll(path(QStringLiteral("good.dev")));
    EXPECT_EQ(ExerciseImage(good, path(QStringLiteral("scratch.dev"))), QString());
    std::mt19937 rng(20261224);
    const QByteArray pieces[] = {"<", ">", "/", "\"", "&", "&amp;", "<par>", "</par>", "<nozzle>", "<!DOCTYPE a>", "\r\n\t"};
    for (int round = 0; round < 300; ++round) {
        QByteArray bytes = good;
        for (int k = 1 + int(rng() % 4); k > 0; --k) {
            const int at = int(rng() % uint32_t(bytes.size()));
            switch (rng() % 4) {
            case 0: bytes[at] = char(rng()); break;
            case 1: bytes.truncate(at); break;
            case 2: bytes.insert(at, pieces[rng() % std::size(pieces)]); break;
            default: bytes.remove(at, 1 + int(rng() % 8)); break;
            }
            if (bytes.isEmpty())
                bytes = "<";
        }
        const QString problem = ExerciseImage(bytes, path(QStringLiteral("scratch.dev")));
        ASSERT_TRUE(problem.isEmpty()) << problem.toStdString() << "\n" << bytes.toStdString();
    }
}
