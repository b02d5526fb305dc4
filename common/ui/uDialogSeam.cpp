#include "uDialogSeam.h"

#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>

#include <cstdio>

namespace zdlg {

namespace {

TModalResponder &modalResponder()
{
    static TModalResponder r;
    return r;
}

TFileResponder &fileResponder()
{
    static TFileResponder r;
    return r;
}

} // namespace

void SetModalResponder(TModalResponder Responder)
{
    modalResponder() = std::move(Responder);
}

void SetFileResponder(TFileResponder Responder)
{
    fileResponder() = std::move(Responder);
}

int ExecModal(QDialog &Dlg)
{
    if (const TModalResponder &r = modalResponder()) {
        const int result = r(Dlg);
        Dlg.setResult(result);
        return result;
    }
    return Dlg.exec();
}

QStringList AskFiles(QWidget *Parent, const TFileAsk &Ask)
{
    if (const TFileResponder &r = fileResponder())
        return r(Ask);
    QStringList names;
    switch (Ask.Kind) {
    case TFileAskKind::Open:
        names << QFileDialog::getOpenFileName(Parent, Ask.Title, Ask.Dir, Ask.Filter);
        break;
    case TFileAskKind::OpenMany:
        names = QFileDialog::getOpenFileNames(Parent, Ask.Title, Ask.Dir, Ask.Filter);
        break;
    case TFileAskKind::Save:
        if (Ask.DefaultSuffix.isEmpty()) {
            names << QFileDialog::getSaveFileName(Parent, Ask.Title, Ask.Dir, Ask.Filter);
        } else {
            // The dialog adds the suffix itself, so it asks about overwriting the file really meant.
            QFileDialog d(Parent, Ask.Title, Ask.Dir, Ask.Filter);
            d.setAcceptMode(QFileDialog::AcceptSave);
            d.setFileMode(QFileDialog::AnyFile);
            d.setDefaultSuffix(Ask.DefaultSuffix);
            if (d.exec() == QDialog::Accepted)
                names = d.selectedFiles();
        }
        break;
    case TFileAskKind::Folder:
        names << QFileDialog::getExistingDirectory(Parent, Ask.Title, Ask.Dir);
        break;
    }
    names.removeAll(QString());
    return names;
}

QString AskFile(QWidget *Parent, const TFileAsk &Ask)
{
    const QStringList names = AskFiles(Parent, Ask);
    return names.isEmpty() ? QString() : names.first();
}

QString DialogText(const QDialog &Dlg)
{
    if (const auto *box = qobject_cast<const QMessageBox *>(&Dlg))
        return box->text();
    QStringList texts;
    for (const QLabel *l : Dlg.findChildren<QLabel *>())
        if (!l->text().isEmpty())
            texts << l->text();
    return texts.join(QLatin1Char('\n'));
}

bool InstallAnswersFromEnvironment()
{
    if (!qEnvironmentVariableIsSet(kDialogAnswersVar))
        return false;
    QList<int> answers;
    for (const QString &a : qEnvironmentVariable(kDialogAnswersVar).split(QLatin1Char(','), Qt::SkipEmptyParts))
        answers << a.trimmed().toInt();
    SetModalResponder([answers, next = qsizetype(0)](QDialog &Dlg) mutable {
        const int r = next < answers.size() ? answers[next++] : 0;
        std::fprintf(stderr, "dialog \"%s\": %s -> %d\n", qPrintable(Dlg.windowTitle()),
                     qPrintable(DialogText(Dlg).replace(QLatin1Char('\n'), QLatin1Char(' '))), r);
        return r;
    });
    return true;
}

} // namespace zdlg
