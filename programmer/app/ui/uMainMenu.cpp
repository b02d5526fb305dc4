// The menus: the recent files, the settings items, the file types, help and the log folder.
#include "uMain.h"

#include "uCommonLogger.h"
#include "uDialogs.h"
#include "uMyComPort.h"
#include "uProgramStart.h"
#include "uShell.h"
#include "uWizardRules.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QUrl>

void TfMain::RebuildRecentMenu()
{
    for (QAction *a : fRecentItems) {
        miFile->removeAction(a);
        a->deleteLater();
    }
    fRecentItems.clear();
    miSpace->setVisible(fRecent.Count() > 0);
    for (int i = 0; i < fRecent.Count(); ++i) {
        const QString name = fRecent.Name(i);
        if (name.isEmpty())
            continue;
        auto *a = new QAction(QFileInfo(name).fileName(), miFile);
        a->setToolTip(name);
        a->setData(i);
        connect(a, &QAction::triggered, this, [this, a] {
            const int index = a->data().toInt();
            if (index < fRecent.Count())
                OpenFirmwareFile(fRecent.Name(index));
        });
        miFile->insertAction(miRecentEnd, a);
        fRecentItems << a;
    }
}

void TfMain::miComSettClick()
{
    QString value = QString::number(int32_t(FPort->Timeouts()->ReadTotalTimeoutConstant));
    if (!InputQueryEx(QStringLiteral("Параметры COM-порта"), QStringLiteral("Введите таймаут ожидания ответа устройства в мс"),
                      value))
        return;
    int32_t timeout = 0;
    if (!ParseAnswerTimeout(value, timeout)) {
        ShowWarning(QStringLiteral("Введене некорректное число"));
        return;
    }
    FPort->Timeouts()->ReadTotalTimeoutConstant = uint32_t(timeout);
    if (FPort->Opened())
        (void)FPort->ApplyTimeouts(); // a failure shows at the next exchange
}

void TfMain::miOpenLogsDirClick()
{
    const QString dir = TCommonLogger::GetFullDir(QStringLiteral("Logs")); // where the debug log goes
    if (QFileInfo(dir).isDir())
        ShellOpenFolder(dir);
    else
        ShowInfo(QStringLiteral("Директория с логами не найдена. Возможно логирование выключено"));
}

void TfMain::miHelpClick()
{
    QString help = QApplication::applicationDirPath() + QStringLiteral("/Help.pdf");
    if (!QFileInfo::exists(help))
        help = QApplication::applicationDirPath() + QStringLiteral("/Help.chm");
    if (QFileInfo::exists(help))
        QDesktopServices::openUrl(QUrl::fromLocalFile(help));
    else
        ShowWarning(QStringLiteral("Файл справки не найден"));
}

void TfMain::miAssocClick(const QString &AKey)
{
    // The user's own scope needs no rights: the registration runs here, as an elevated start would.
    (void)RegisterFileTypes(AKey.compare(QStringLiteral("-regExt"), Qt::CaseInsensitive) == 0); // a failure is shown
}
