#pragma once
// The device's version report: the version text as a table, the authenticity stamp below it. The
// window is not modal, closes on Escape and when it loses the focus, and frees itself when closed.

#include <QDialog>
#include <QPixmap>

class QTextBrowser;

class TfVerInfo : public QDialog
{
    Q_OBJECT
public:
    explicit TfVerInfo(QWidget *AOwner);

    // Builds the report and shows the window, centred over its owner, as tall as the table. An empty
    // AStamp shows no stamp.
    void Execute(const QString &AText, const QPixmap &AStamp);

    QTextBrowser *View() const { return fView; }
    // What the context menu offers right now ("Копировать" only while something is selected).
    QStringList MenuItems() const;
    void CopySelection();

protected:
    void changeEvent(QEvent *e) override;

private:
    void FitToContent();
    void ShowMenu(const QPoint &APos);

    QTextBrowser *fView;
    QPixmap fStamp; // the memory stream of the stamp picture
};
