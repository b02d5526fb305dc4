#include "uCompareFiles.h"

#include "uDialogSeam.h"
#include "uDialogs.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor kSilver(0xC0, 0xC0, 0xC0);

QGroupBox *FileGroup(QWidget *parent, const QString &caption, QLineEdit *&edit, QToolButton *&button,
                     const char *editName, const char *buttonName)
{
    auto *g = new QGroupBox(caption, parent);
    auto *h = new QHBoxLayout(g);
    edit = new QLineEdit(g);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setAccessibleName(caption.trimmed());
    button = new QToolButton(g);
    button->setObjectName(QString::fromLatin1(buttonName));
    button->setText(QStringLiteral("…"));
    button->setToolTip(QStringLiteral("Выбрать файл"));
    button->setAccessibleName(QStringLiteral("Выбрать файл: ") + caption.trimmed());
    button->setFocusPolicy(Qt::StrongFocus);
    h->addWidget(edit, 1);
    h->addWidget(button);
    return g;
}

} // namespace

TfCompareFiles::TfCompareFiles(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("fCompareFiles"));
    setWindowTitle(QStringLiteral("Сравнение файлов"));
    setAcceptDrops(true);
    auto *v = new QVBoxLayout(this);
    gbFile1 = FileGroup(this, QStringLiteral(" Файл 1 "), eCifFN, sbCifFN, "eCifFN", "sbCifFN");
    gbFile2 = FileGroup(this, QStringLiteral(" Файл 2 "), eCifFN2, sbCifFN2, "eCifFN2", "sbCifFN2");
    gbResult = new QGroupBox(QStringLiteral(" Результат "), this);
    auto *r = new QVBoxLayout(gbResult);
    lResult = new QLabel(gbResult);
    lResult->setObjectName(QStringLiteral("lResult"));
    lResult->setAlignment(Qt::AlignCenter);
    QFont big = lResult->font();
    big.setPointSize(big.pointSize() + 6);
    big.setBold(true);
    lResult->setFont(big);
    lResult->setAccessibleName(QStringLiteral("Результат"));
    r->addWidget(lResult);
    auto *buttons = new QHBoxLayout;
    bbCompare = new QPushButton(QStringLiteral("Сравнить"), this);
    bbCompare->setObjectName(QStringLiteral("bbCompare"));
    bbCompare->setDefault(true);
    bbClose = new QPushButton(QStringLiteral("Закрыть"), this);
    bbClose->setObjectName(QStringLiteral("bbClose"));
    buttons->addStretch(1);
    buttons->addWidget(bbCompare);
    buttons->addWidget(bbClose);
    v->addWidget(gbFile1);
    v->addWidget(gbFile2);
    v->addWidget(gbResult, 1);
    v->addLayout(buttons);
    resize(480, 300);

    connect(eCifFN, &QLineEdit::textChanged, this, [this] { ShowResult(TCompareOutcome::NotDone); });
    connect(eCifFN2, &QLineEdit::textChanged, this, [this] { ShowResult(TCompareOutcome::NotDone); });
    connect(sbCifFN, &QToolButton::clicked, this, [this] { sbFileClick(1); });
    connect(sbCifFN2, &QToolButton::clicked, this, [this] { sbFileClick(2); });
    connect(bbCompare, &QPushButton::clicked, this, &TfCompareFiles::bbCompareClick);
    connect(bbClose, &QPushButton::clicked, this, &QDialog::reject);
    ShowResult(TCompareOutcome::NotDone);
}

void TfCompareFiles::ShowResult(TCompareOutcome AOutcome)
{
    lResult->setText(CompareOutcomeText(AOutcome));
    QPalette p = lResult->palette();
    p.setColor(QPalette::WindowText, AOutcome == TCompareOutcome::NotDone     ? kSilver
                                     : AOutcome == TCompareOutcome::Identical ? QColor(Qt::darkGreen)
                                                                              : QColor(Qt::red));
    lResult->setPalette(p);
}

void TfCompareFiles::bbCompareClick()
{
    ShowResult(TCompareOutcome::NotDone);
    TCompareOutcome outcome;
    const QString err = CompareFiles(eCifFN->text().trimmed(), eCifFN2->text().trimmed(), outcome);
    if (!err.isEmpty()) {
        ShowWarning(err);
        return;
    }
    ShowResult(outcome);
}

void TfCompareFiles::sbFileClick(int AField)
{
    zdlg::TFileAsk ask;
    ask.Kind = zdlg::TFileAskKind::OpenMany;
    ask.Title = QStringLiteral("Выберите файлы");
    ask.Filter = QStringLiteral("Все файлы (*.*)");
    QStringList files;
    // The dialog does not close on more than two marked files: it comes back until the choice fits.
    do {
        files = zdlg::AskFiles(this, ask);
    } while (files.size() > kMaxComparedFiles);
    if (files.size() == 1) {
        (AField == 1 ? eCifFN : eCifFN2)->setText(files[0]);
    } else if (files.size() == 2) {
        eCifFN->setText(files[0]);
        eCifFN2->setText(files[1]);
    }
}

void TfCompareFiles::DropFiles(const QStringList &AFiles, const QPoint &APos)
{
    if (AFiles.size() >= 2) {
        eCifFN->setText(AFiles[0]);
        eCifFN2->setText(AFiles[1]);
        return;
    }
    if (AFiles.isEmpty())
        return;
    QWidget *at = childAt(APos);
    for (QWidget *w = at; w; w = w->parentWidget()) {
        if (w == gbFile1 || w == eCifFN) {
            eCifFN->setText(AFiles[0]);
            return;
        }
        if (w == gbFile2 || w == eCifFN2) {
            eCifFN2->setText(AFiles[0]);
            return;
        }
    }
    // Dropped elsewhere: the first empty field; with both filled the user says which field it replaces.
    if (eCifFN->text().isEmpty()) {
        eCifFN->setText(AFiles[0]);
    } else if (eCifFN2->text().isEmpty()) {
        eCifFN2->setText(AFiles[0]);
    } else {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("pmDropTarget"));
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString file = AFiles[0];
        menu->addAction(QStringLiteral("Файл 1"), this, [this, file] { eCifFN->setText(file); });
        menu->addAction(QStringLiteral("Файл2"), this, [this, file] { eCifFN2->setText(file); });
        menu->popup(mapToGlobal(APos));
    }
}

void TfCompareFiles::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void TfCompareFiles::dropEvent(QDropEvent *e)
{
    QStringList files;
    for (const QUrl &u : e->mimeData()->urls())
        if (u.isLocalFile())
            files << u.toLocalFile();
    DropFiles(files, e->position().toPoint());
    e->acceptProposedAction();
}
