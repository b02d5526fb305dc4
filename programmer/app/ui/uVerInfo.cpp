#include "uVerInfo.h"

#include "uVerReport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <cmath>

TfVerInfo::TfVerInfo(QWidget *AOwner) : QDialog(AOwner), fView(new QTextBrowser(this))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Информация об устройстве"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setObjectName(QStringLiteral("fVerInfo"));
    auto *v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(fView);
    fView->setObjectName(QStringLiteral("HtmlViewer1"));
    fView->setAccessibleName(QStringLiteral("Информация об устройстве"));
    fView->setFrameShape(QFrame::NoFrame);
    fView->setFont(QFont(QStringLiteral("Tahoma"), 8));
    fView->setStyleSheet(QStringLiteral("QTextBrowser { background: white; }"));
    fView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    fView->setOpenLinks(false);
    fView->setOpenExternalLinks(false);
    fView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(fView, &QWidget::customContextMenuRequested, this, &TfVerInfo::ShowMenu);
    resize(420, 200);
}

void TfVerInfo::Execute(const QString &AText, const QPixmap &AStamp)
{
    fStamp = AStamp;
    QTextDocument *doc = fView->document();
    // The view never fetches anything itself: the only resource the report names is the stamp.
    doc->clear();
    if (!fStamp.isNull())
        doc->addResource(QTextDocument::ImageResource, QUrl(kStampResource), fStamp.toImage());
    fView->setHtml(VerReportHtml(AText, !fStamp.isNull()));
    show();
    FitToContent();
    activateWindow();
}

void TfVerInfo::FitToContent()
{
    // As tall as the table (and the stamp), up to most of the screen, laid out at the view's width.
    QTextDocument *doc = fView->document();
    doc->setTextWidth(fView->viewport()->width());
    const int content = int(std::ceil(doc->size().height())) + 2 * fView->frameWidth();
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const int most = screen ? screen->availableGeometry().height() * 3 / 4 : 600;
    resize(width(), std::min(std::max(content, 40), most));
    if (parentWidget())
        move(parentWidget()->geometry().center() - rect().center());
}


QStringList TfVerInfo::MenuItems() const
{
    return fView->textCursor().hasSelection() ? QStringList{QStringLiteral("Копировать")} : QStringList();
}

void TfVerInfo::CopySelection()
{
    fView->copy();
}

void TfVerInfo::ShowMenu(const QPoint &APos)
{
    if (MenuItems().isEmpty())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(QStringLiteral("Копировать"), this, &TfVerInfo::CopySelection);
    menu->popup(fView->viewport()->mapToGlobal(APos));
}

void TfVerInfo::changeEvent(QEvent *e)
{
    QDialog::changeEvent(e);
    // Losing the focus to another window closes the report; its own context menu does not count.
    if (e->type() == QEvent::ActivationChange && isVisible() && !isActiveWindow() &&
        !qobject_cast<QMenu *>(QApplication::activePopupWidget()))
        close();
}
