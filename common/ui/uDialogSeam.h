#pragma once
// Every message box, question, input and file dialog of both programs opens through here, so a test
// can answer it as a user would (or refuse it) and no test ever waits on a modal window.

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

namespace zdlg {

// A file or folder the program asks the user to choose.
enum class TFileAskKind { Open, OpenMany, Save, Folder };
struct TFileAsk
{
    TFileAskKind Kind = TFileAskKind::Open;
    QString Title;
    QString Dir;    // folder or proposed file name
    QString Filter; // "Описание (*.cif);;Все файлы (*.*)"
    QString DefaultSuffix; // Save: added to a name typed without one ("dev")
};

// What a test sees of an asked dialog: the dialog itself, fully built (its fields can be filled and
// its text read), and returns what exec() would have returned.
using TModalResponder = std::function<int(QDialog &Dlg)>;
// Answers a file question: the chosen names (empty = cancelled).
using TFileResponder = std::function<QStringList(const TFileAsk &Ask)>;

// Installed by tests; an empty function restores the real dialogs.
void SetModalResponder(TModalResponder Responder);
void SetFileResponder(TFileResponder Responder);

// A program run by an automated check (another process drives it, so no test in this process can
// answer): when the environment variable kDialogAnswersVar holds a comma-separated list of exec()
// results, the dialogs are answered with them in order (each one's text printed on the error output),
// and a dialog beyond the list is refused (0). True when the answers were installed.
inline constexpr const char kDialogAnswersVar[] = "ZRL_DIALOG_ANSWERS";
bool InstallAnswersFromEnvironment();

// Runs the dialog modally, or hands it to the responder when one is installed.
int ExecModal(QDialog &Dlg);
// The chosen names (one for Open/Save/Folder; empty when cancelled).
QStringList AskFiles(QWidget *Parent, const TFileAsk &Ask);
QString AskFile(QWidget *Parent, const TFileAsk &Ask);

// The visible text of a message-like dialog (a QMessageBox's text, else every label joined by new
// lines), so tests and logs read what the user read.
QString DialogText(const QDialog &Dlg);

} // namespace zdlg
