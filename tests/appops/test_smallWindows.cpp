// The comparison, 637-18 instructions, cable scheme and About windows, on the offscreen platform.
#include "u63718.h"
#include "uAbout.h"
#include "uCompareFiles.h"
#include "uSeamAnswers.h"
#include "uShell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

QString Put(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return f.fileName();
}

// The windows' own questions are answered OK.
struct TSeam : TSeamAnswers
{
    TSeam() : TSeamAnswers(yes()) {}
};

} // namespace

TEST(CompareWindow, ResultsAndTheirColours)
{
    QTemporaryDir dir;
    const QString a = Put(dir, "a.cif", "same bytes");
    const QString b = Put(dir, "b.cif", "same bytes");
    const QString c = Put(dir, "c.cif", "same bytes, longer");
    TSeam seam;
    TfCompareFiles w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Сравнение файлов"));
    struct
    {
        QString first, second;
        const char *result;
        QColor colour;
    } cases[] = {
        {a, a, "Файлы идентичны", QColor(0, 128, 0)},
        {a, b, "Файлы идентичны", QColor(0, 128, 0)},
        {a, c, "Файлы различны", QColor(255, 0, 0)},
    };
    for (const auto &k : cases) {
        w.eCifFN->setText(k.first);
        w.eCifFN2->setText(k.second);
        EXPECT_EQ(w.lResult->text(), QStringLiteral("Сравнение не произведено"));
        EXPECT_EQ(w.lResult->palette().color(QPalette::WindowText), QColor(0xC0, 0xC0, 0xC0));
        w.bbCompare->click();
        EXPECT_EQ(w.lResult->text(), QString::fromUtf8(k.result)) << k.result;
        EXPECT_EQ(w.lResult->palette().color(QPalette::WindowText), k.colour) << k.result;
    }
    // A file that cannot be loaded: the warning, no result.
    w.eCifFN2->setText(dir.filePath("gone.cif"));
    w.bbCompare->click();
    EXPECT_EQ(w.lResult->text(), QStringLiteral("Сравнение не произведено"));
    ASSERT_EQ(seam.shown.size(), 1u);
    EXPECT_TRUE(seam.shown[0].Text.contains("gone.cif"));
}

TEST(CompareWindow, FileDialogAndDrops)
{
    QTemporaryDir dir;
    const QString a = Put(dir, "a.bin", "1"), b = Put(dir, "b.bin", "2"), c = Put(dir, "c.bin", "3");
    TSeam seam;
    TfCompareFiles w;
    // Three marked files keep the dialog open; two then fill both fields in the dialog's order.
    seam.files({a, b, c});
    seam.files({c, a});
    w.sbCifFN2->click();
    EXPECT_EQ(seam.fileQuestions(), 2);
    EXPECT_EQ(w.eCifFN->text(), c);
    EXPECT_EQ(w.eCifFN2->text(), a);
    // One file goes into the pressed button's field.
    seam.files({b});
    w.sbCifFN2->click();
    EXPECT_EQ(w.eCifFN2->text(), b);
    EXPECT_EQ(w.eCifFN->text(), c);

    w.eCifFN->clear();
    w.eCifFN2->clear();
    w.show();
    w.DropFiles({a}, w.gbFile2->geometry().center());
    EXPECT_EQ(w.eCifFN2->text(), a) << "dropped on a group: its field";
    w.DropFiles({b}, w.bbCompare->geometry().center());
    EXPECT_EQ(w.eCifFN->text(), b) << "dropped elsewhere: the first empty field";
    w.DropFiles({c, a}, QPoint(1, 1));
    EXPECT_EQ(w.eCifFN->text(), c);
    EXPECT_EQ(w.eCifFN2->text(), a);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST(Instructions63718, StepsTextsAndTheCableDrawnPerStep)
{
    TSeam seam;
    Tf63718 w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Инструкция по программированию устройств \"Зирел-637-18\""));
    EXPECT_EQ(w.Step(), 1) << "opens on step 1";
    EXPECT_TRUE(w.bbStep1->isChecked());
    struct
    {
        QPushButton *button;
        const char *caption;
        const char *connector;
    } cases[] = {
        {w.bbStep1, " Шаг 1 - Программирование первого процессора ", "X6 (RS-485)"},
        {w.bbStep2, " Шаг 2 - Программирование второго процессора ", "X8 (RS-485)"},
        {w.bbStep3, " Шаг 3 - Программирование третьего процессора ", "X10 (RS-485)"},
        {w.bbDone, " Завершение порграммирования ", "отсоедините специальный кабель"},
    };
    // Points on each step's own run of cable (above the board, at the step's height).
    const QPoint run[] = {{95, 38}, {180, 28}, {260, 18}};
    for (const auto &c : cases) {
        c.button->click();
        EXPECT_EQ(w.gbStep->title(), QString::fromUtf8(c.caption));
        EXPECT_TRUE(w.lStepText->text().contains(QString::fromUtf8(c.connector))) << c.caption;
        const QImage img = w.Picture().toImage();
        for (int s = 1; s <= 3; ++s) {
            const bool drawn = w.Step() == s;
            EXPECT_EQ(img.pixelColor(run[s - 1]) == QColor(Qt::black), drawn) << c.caption << " step " << s;
            if (!drawn) {
                EXPECT_EQ(img.pixelColor(run[s - 1]), QColor(Qt::white)) << "erased in white: " << c.caption;
            }
        }
    }
    // The link opens the cable scheme through the dialog seam.
    w.lCable->click();
    ASSERT_EQ(seam.shown.size(), 1u);
    EXPECT_TRUE(seam.shown[0].Title.startsWith(QStringLiteral("Схема спец. кабеля"))) << seam.shown[0].Title.toStdString();
    EXPECT_EQ(w.lCable->cursor().shape(), Qt::PointingHandCursor);
}

TEST(AboutWindow, BuildInformationBehindTheChevron)
{
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    QStringList shell;
    SetShellHook([&](TShellAct, const QString &p) { shell << p; });
    QPointer<TAboutBox> about = new TAboutBox(&owner);
    about->ShowCentred();
    EXPECT_FALSE(about->isModal());
    EXPECT_TRUE(about->Version->text().startsWith(QStringLiteral("Версия: ")));
    EXPECT_TRUE(about->mBuildInfo->isHidden());
    const int small = about->height();
    about->sbMore->click();
    EXPECT_FALSE(about->mBuildInfo->isHidden());
    EXPECT_GT(about->height(), small) << "the window grows to show the box";
    const QStringList lines = about->mBuildInfo->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(QRegularExpression("^Build: \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d \\+0300\\r?$").match(lines[0]).hasMatch())
        << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("Commit: "));
    EXPECT_TRUE(QRegularExpression("^Revision: [1-9]\\d*\\r?$").match(lines[2]).hasMatch()) << lines[2].toStdString();
    EXPECT_TRUE(QRegularExpression("^Hash: [0-9a-f]{7,}\\r?$").match(lines[3]).hasMatch()) << lines[3].toStdString();
    about->ProgramIcon->click();
    EXPECT_EQ(shell, QStringList{QApplication::applicationDirPath()});
    SetShellHook({});
    QTest::keyClick(about, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull()) << "Escape closes and frees it";
}
