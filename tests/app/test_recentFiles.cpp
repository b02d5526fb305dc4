#include "uRecentFiles.h"

#include <QSettings>
#include <QTemporaryDir>

#include "uQtPrint.h"

#include <gtest/gtest.h>

namespace {

// One step on the list: a file opened, or a class chosen with the current file.
struct TStep
{
    enum { Add, Code } kind;
    const char *file;
    const char *code;
};

struct TRecentCase
{
    const char *name;
    QStringList start;
    std::vector<TStep> steps;
    QStringList expected;
};

QSettings TempSettings(const QTemporaryDir &dir)
{
    return QSettings(dir.filePath("s.ini"), QSettings::IniFormat);
}

} // namespace

TEST(RecentFiles, RulesTable)
{
    const TRecentCase cases[] = {
        {"six files leave the last five, most recent first",
         {},
         {{TStep::Add, "/a", ""}, {TStep::Add, "/b", ""}, {TStep::Add, "/c", ""}, {TStep::Add, "/d", ""},
          {TStep::Add, "/e", ""}, {TStep::Add, "/f", ""}},
         {"/f?", "/e?", "/d?", "/c?", "/b?"}},
        {"a listed file moves to the top with its code", {"/a?", "/b?KT", "/c?"}, {{TStep::Add, "/b", ""}},
         {"/b?KT", "/a?", "/c?"}},
        {"the code goes to the entry of the current file", {"/a?", "/b?"}, {{TStep::Code, "  /b ", "MR"}},
         {"/a?", "/b?MR"}},
        {"a class without a file is an unnamed entry at the end", {"/a?OU"}, {{TStep::Code, "", "BS"}},
         {"/a?OU", "?BS"}},
        {"a file opened onto an unnamed first entry takes its code",
         {},
         {{TStep::Code, "", "TABLO"}, {TStep::Add, "/x", ""}},
         {"/x?TABLO"}},
        {"a second class without a file replaces the unnamed first entry's code",
         {},
         {{TStep::Code, "", "OU"}, {TStep::Code, "", "KT"}},
         {"?KT"}},
        {"an unlisted current file appends an unnamed entry", {"/a?"}, {{TStep::Code, "/zz", "OU"}}, {"/a?", "?OU"}},
        {"a full list drops its last entry for a new file",
         {"/1?", "/2?", "/3?", "/4?", "/5?KT"},
         {{TStep::Add, "/6", ""}},
         {"/6?", "/1?", "/2?", "/3?", "/4?"}},
    };
    for (const TRecentCase &c : cases) {
        TRecentFiles r;
        QTemporaryDir dir;
        {
            QSettings s = TempSettings(dir);
            for (int i = 0; i < c.start.size(); ++i)
                s.setValue(QStringLiteral("Recent/Item%1").arg(i), c.start.at(i));
        }
        QSettings s = TempSettings(dir);
        QString com;
        r.Load(s, com);
        for (const TStep &st : c.steps) {
            if (st.kind == TStep::Add)
                r.AddFile(QString::fromUtf8(st.file));
            else
                r.SetClassCode(QString::fromUtf8(st.file), QString::fromUtf8(st.code));
        }
        EXPECT_EQ(r.Items(), c.expected) << c.name;
    }
}

TEST(RecentFiles, LoadDropsNamelessEntriesAndSaveWritesOnlyNamedOnes)
{
    QTemporaryDir dir;
    {
        QSettings s = TempSettings(dir);
        s.setValue("COM", "ttyUSB3");
        s.setValue("Recent/Item0", "/fw/a.cif?OU");
        s.setValue("Recent/Item1", "no separator");
        s.setValue("Recent/Item2", "?KT");
        s.setValue("Recent/Item3", "/fw/b.cif?");
        s.setValue("Recent/Item5", "/fw/after-a-gap.cif?"); // reading stops at the first missing number
        s.setValue("Recent/Item7", "/fw/old.cif?");
    }
    TRecentFiles r;
    QString com;
    {
        QSettings s = TempSettings(dir);
        r.Load(s, com);
    }
    EXPECT_EQ(com, "ttyUSB3");
    EXPECT_EQ(r.Items(), (QStringList{"/fw/a.cif?OU", "/fw/b.cif?"}));
    r.SetClassCode(QString(), "BS"); // kept in memory only
    {
        QSettings s = TempSettings(dir);
        r.Save(s, "ttyS0");
    }
    QSettings s = TempSettings(dir);
    EXPECT_EQ(s.value("COM").toString(), "ttyS0");
    EXPECT_EQ(s.value("Recent/Item0").toString(), "/fw/a.cif?OU");
    EXPECT_EQ(s.value("Recent/Item1").toString(), "/fw/b.cif?");
    EXPECT_EQ(s.value("Recent/Item2").toString(), "?KT") << "entries above the written ones stay as they were";
    EXPECT_EQ(s.value("Recent/Item7").toString(), "/fw/old.cif?");
}

TEST(RecentFiles, GarbageSettingsGiveEmptyValues)
{
    QTemporaryDir dir;
    QFile f(dir.filePath("s.ini"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("\x01\x02[Recent\nItem0=\xff\xfe\n=====\nCOM\n");
    f.close();
    QSettings s = TempSettings(dir);
    TRecentFiles r;
    QString com = "stale";
    r.Load(s, com);
    EXPECT_TRUE(com.isEmpty());
    EXPECT_EQ(r.Count(), 0);
}
