#pragma once
// Byte-by-byte comparison of two files: two file fields with folder buttons, the result in colour.
// Files may be dropped on the window.

#include "uFileCompare.h"

#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class TfCompareFiles : public QDialog
{
    Q_OBJECT
public:
    explicit TfCompareFiles(QWidget *AOwner = nullptr);

    void bbCompareClick();
    // The folder button of field 1 or 2.
    void sbFileClick(int AField);
    // Files dropped at a point of the window.
    void DropFiles(const QStringList &AFiles, const QPoint &APos);

    QGroupBox *gbFile1, *gbFile2, *gbResult;
    QLineEdit *eCifFN, *eCifFN2;
    QToolButton *sbCifFN, *sbCifFN2;
    QLabel *lResult;
    QPushButton *bbCompare, *bbClose;

protected:
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    // The outcome's text in its colour: grey before a comparison, green for identical, red otherwise.
    void ShowResult(TCompareOutcome AOutcome);
};

// The file dialog of the folder buttons stays open while more than this many files are marked.
constexpr int kMaxComparedFiles = 2;
