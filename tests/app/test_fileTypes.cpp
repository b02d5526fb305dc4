#include "uFileTypes.h"

#include "uQtPrint.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList FilesUnder(const QString &root)
{
    QStringList r;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        r << QDir(root).relativeFilePath(it.next());
    r.sort();
    return r;
}

QString Read(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// What the types themselves put there; the desktop's own databases (where its tools exist) add more.
QStringList OurFiles(const QString &root)
{
    QStringList r;
    for (const QString &f : FilesUnder(root))
        if (f.contains("zirel") && !f.startsWith("mime/application/"))
            r << f;
    return r;
}

} // namespace

TEST(FileTypes, CifIntoTheUserDataFolderAndASecondRunLeavesOneSet)
{
    QTemporaryDir dir;
    const QString program = "/opt/Zirel Programmer/Programmer";
    ASSERT_EQ(RegExtensions(CifFileTypes(), program, dir.path()), QString());
    const QStringList once = OurFiles(dir.path());
    EXPECT_EQ(once, (QStringList{"applications/zirel-programmer.desktop",
                                 "icons/hicolor/scalable/apps/zirel-programmer.svg",
                                 "icons/hicolor/scalable/mimetypes/application-x-zirel-cif.svg",
                                 "mime/packages/zirel-programmer-cif.xml"}));
    // The same drawn icons as the package's, not empty files.
    for (const char *icon : {"icons/hicolor/scalable/apps/zirel-programmer.svg",
                             "icons/hicolor/scalable/mimetypes/application-x-zirel-cif.svg"})
        EXPECT_TRUE(Read(dir.filePath(icon)).contains("<svg")) << icon;
    const QString package = Read(dir.filePath("mime/packages/zirel-programmer-cif.xml"));
    EXPECT_TRUE(package.contains("<mime-type type=\"application/x-zirel-cif\">"));
    EXPECT_TRUE(package.contains("<comment>Файл прошивки Зирел</comment>"));
    EXPECT_TRUE(package.contains("<glob pattern=\"*.cif\" case-sensitive=\"false\"/>"));
    EXPECT_TRUE(package.contains("<icon name=\"application-x-zirel-cif\"/>"));
    const QString entry = Read(dir.filePath("applications/zirel-programmer.desktop"));
    EXPECT_TRUE(entry.contains("Exec=\"/opt/Zirel Programmer/Programmer\" %f\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("MimeType=application/x-zirel-cif;\n")) << entry.toStdString();
    EXPECT_TRUE(entry.contains("Icon=zirel-programmer\n")) << entry.toStdString();

    ASSERT_EQ(RegExtensions(CifFileTypes(), program, dir.path()), QString());
    EXPECT_EQ(OurFiles(dir.path()), once);
    EXPECT_EQ(Read(dir.filePath("applications/zirel-programmer.desktop")), entry);
}

TEST(FileTypes, JtagTypesAddToTheCifOne)
{
    QTemporaryDir dir;
    ASSERT_EQ(RegExtensions(CifFileTypes(), "/p", dir.path()), QString());
    ASSERT_EQ(RegExtensions(JtagFileTypes(), "/p", dir.path()), QString());
    const QString entry = Read(dir.filePath("applications/zirel-programmer.desktop"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-zirel-cif;application/x-zirel-e2s;application/x-zirel-jflash;"
                               "application/x-zirel-jtag;\n"))
        << entry.toStdString();
    EXPECT_TRUE(Read(dir.filePath("mime/packages/zirel-programmer-jflash.xml")).contains("<comment>JFlash-файл</comment>"));
    // .e2s and .jflash share one icon, as they share an index.
    EXPECT_EQ(Read(dir.filePath("icons/hicolor/scalable/mimetypes/application-x-zirel-e2s.svg")),
              Read(dir.filePath("icons/hicolor/scalable/mimetypes/application-x-zirel-jflash.svg")));
}

TEST(FileTypes, Errors)
{
    EXPECT_EQ(RegExtensions({".cif", ".jtag"}, {1}, {"a", "b"}, "/p", "/tmp"),
              "Некорректные параметры вызова функции RegExtensions");
    QTemporaryDir dir;
    // A file where the types' folder should be: nothing can be created under it.
    QFile blocker(dir.filePath("mime"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(RegExtensions(CifFileTypes(), "/p", dir.path()), "Не удается открыть/создать ключ 1");
}

TEST(FileTypes, ProgramStartedWithRegExtRegistersAndEndsWithoutAWindow)
{
    QTemporaryDir dir;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", dir.path());
    env.insert("XDG_RUNTIME_DIR", dir.path());
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(ZRL_PROGRAMMER, {"-REGEXT2"});
    ASSERT_TRUE(p.waitForFinished(15000)) << "a window would keep it running";
    EXPECT_EQ(p.exitCode(), 0);
    // three types, each a package and an icon, the program's icon and its desktop entry
    EXPECT_EQ(OurFiles(dir.path()).size(), 8) << OurFiles(dir.path()).join(' ').toStdString();
    EXPECT_TRUE(Read(dir.filePath("applications/zirel-programmer.desktop")).contains("application/x-zirel-jtag"));
}
