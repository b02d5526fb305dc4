#pragma once
// The About window: the program's icon (a click opens the program's folder), name and version, and
// the build information behind a chevron. Not modal; closes on Escape, "OK" and when it loses the
// focus.

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit TAboutBox(QWidget *AOwner);

    void ShowCentred();
    void ToggleBuildInfo();

    QToolButton *ProgramIcon;
    QLabel *ProductName, *Version;
    QPushButton *OKButton;
    QToolButton *sbMore;
    QPlainTextEdit *mBuildInfo;

protected:
    void changeEvent(QEvent *e) override;
};
