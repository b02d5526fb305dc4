#include "uMainRig.h"

#include "uDialogSeam.h"
#include "ufrDevSelect.h"

#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QTest>

void UseTestSettings(const QString &ADir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ADir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ADir);
    qputenv("XDG_RUNTIME_DIR", ADir.toUtf8());
    QFile::setPermissions(ADir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TMainRig::TMainRig(const QStringList &ADevsim, const QString &ACmdFile)
{
    UseTestSettings(dir.path());
    QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    s.clear();
    s.setValue(QStringLiteral("ExtraPorts"), QStringList{LinkPath()});
    s.setValue(QStringLiteral("COM"), LinkPath());
    s.sync();
    if (!ADevsim.isEmpty())
        sim = std::make_unique<TDevsim>(ADevsim + QStringList{"--link", LinkPath()});
    zdlg::SetModalResponder([this](QDialog &d) {
        dialogs << zdlg::DialogText(d);
        return answer ? answer(d) : int(QDialog::Rejected);
    });
    zdlg::SetFileResponder([](const zdlg::TFileAsk &) { return QStringList(); });
    if (ACmdFile != QStringLiteral("-"))
        Create(ACmdFile);
}

void TMainRig::Create(const QString &ACmdFile)
{
    win.reset();
    win = std::make_unique<TfMain>(ACmdFile);
    win->show();
}

TMainRig::~TMainRig()
{
    if (win)
        win->close();
    win.reset();
    zdlg::SetModalResponder({});
    zdlg::SetFileResponder({});
}

QString TMainRig::MakeFile(const QString &AName, const QByteArray &ABytes)
{
    const QString path = dir.filePath(AName);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(ABytes);
    return path;
}

void TMainRig::ChooseClass(TPMDevClass AClass)
{
    win->frDevSelect->SetSelected(AClass);
    Click(win->bbNext);
}

void TMainRig::Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}
