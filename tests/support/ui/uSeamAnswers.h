#pragma once
// Answers every dialog a window opens through the seam as the test says, and keeps what each one
// showed, so a test reads the texts the user would have read. One at a time: it owns the seam.
#include "uDialogSeam.h"

#include <QDialog>
#include <QList>
#include <QStringList>

#include <deque>
#include <functional>
#include <vector>

// What a dialog was, as a test reads it afterwards.
struct TShownDialog
{
    QString Class; // the dialog's class, e.g. QMessageBox, TInputQueryFormEx
    QString Title;
    QString Text;
};

class TSeamAnswers
{
public:
    using TAnswer = std::function<int(QDialog &)>;

    explicit TSeamAnswers(TAnswer AFallback = cancel());
    ~TSeamAnswers();
    TSeamAnswers(const TSeamAnswers &) = delete;
    TSeamAnswers &operator=(const TSeamAnswers &) = delete;

    // Answers for the next dialogs, in order; a dialog with none left gets the fallback's answer.
    void answer(TAnswer a) { fAnswers.push_back(std::move(a)); }
    TAnswer fallback;
    // Files for the next file questions, in order (an empty list, or none left: cancelled).
    void files(const QStringList &names) { fFiles.push_back(names); }

    std::vector<TShownDialog> shown;
    QList<zdlg::TFileAsk> asks; // the file questions, in order
    int fileQuestions() const { return int(asks.size()); }
    QStringList texts() const;
    void clearShown() { shown.clear(); }

    // "Да" on a question, OK on any other dialog.
    static TAnswer yes();
    // "Нет" on a question, the dialog closed otherwise.
    static TAnswer no();
    // The dialog closed without an answer.
    static TAnswer cancel();
    // The dialog's first line edit filled with the text, and OK.
    static TAnswer input(const QString &text);

private:
    std::deque<TAnswer> fAnswers;
    std::deque<QStringList> fFiles;
};
