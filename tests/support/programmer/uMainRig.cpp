#include "uMainRig.h"

#include "uTestFiles.h"
#include "ufrDevSelect.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTest>

namespace {

// What the windows keep outside their settings (the desktop's folders) stays in a folder of the test
// program's own, never in the user's.
struct TOwnFolders
{
    QTemporaryDir dir;
    TOwnFolders()
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    }
} gOwnFolders;

} // namespace

void UseTestSettings(const QString &ADir)
{
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ADir);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ADir);
    qputenv("XDG_RUNTIME_DIR", ADir.toUtf8());
    QFile::setPermissions(ADir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TMainRig::TMainRig(const QStringList &ADevsim, const QString &ACmdFile, TAnswer AFallback, TDevsim::TTrace ATrace)
    : TSeamAnswers(std::move(AFallback))
{
    UseTestSettings(fDir.path());
    QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
    s.clear();
    s.setValue(QStringLiteral("ExtraPorts"), QStringList{LinkPath()});
    s.setValue(QStringLiteral("COM"), LinkPath());
    s.sync();
    if (!ADevsim.isEmpty()) {
        QStringList args;
        for (QString a : ADevsim)
            args << a.replace(QStringLiteral("{dir}"), fDir.path());
        fSim = std::make_unique<TDevsim>(args + QStringList{"--link", LinkPath()}, ATrace);
    }
    if (ACmdFile != QStringLiteral("-"))
        Create(ACmdFile);
}

void TMainRig::Create(const QString &ACmdFile)
{
    fMain.reset();
    fMain = std::make_unique<TfMain>(ACmdFile);
    fMain->show();
    // Shortcuts and focus work in the active window only.
    QApplication::setActiveWindow(fMain.get());
}

TMainRig::~TMainRig()
{
    if (fMain)
        fMain->close();
    fMain.reset();
}

QString TMainRig::file(const QString &AName, const QByteArray &ABytes)
{
    const QString name = path(AName);
    return PutFile(name, ABytes) ? name : QString();
}

QString TMainRig::firmware(const QString &AName, int ASize)
{
    QByteArray body(ASize, '\0');
    for (int i = 0; i < ASize; ++i)
        body[i] = char((i * 7 + 3) & 0xFF);
    const QByteArray head = QByteArray(1, char(ASize & 0xFF)) + char((ASize >> 8) & 0xFF) + char((ASize >> 16) & 0x7F);
    return file(AName, head + body);
}

void TMainRig::ChooseClass(TPMDevClass AClass)
{
    fMain->frDevSelect->SetSelected(AClass);
    Click(fMain->bbNext);
}

void TMainRig::Click(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton);
}

bool TMainRig::enter(TPMDevClass AClass, const QString &AFile, const std::function<void()> &AOnPortPage)
{
    TfMain &m = *fMain;
    m.eCifFN->setText(AFile);
    m.frDevSelect->SetSelected(AClass);
    m.bbNext->click();
    if (m.ActivePage() != m.tsComPort) {
        fError = "not on the port page: " + texts().join(" | ");
        return false;
    }
    const int i = m.cbPort->findText(LinkPath());
    if (i < 0) {
        fError = "devsim's line is not in the port list";
        return false;
    }
    m.cbPort->setCurrentIndex(i);
    m.eCifFN->setText(AFile);
    if (AOnPortPage)
        AOnPortPage();
    m.bbNext->click();
    if (!m.IsProgPage(m.ActivePage())) {
        fError = "not on a programming page: " + texts().join(" | ");
        return false;
    }
    return true;
}
