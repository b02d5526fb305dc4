#pragma once
// "О программе": icon, product name and version, and the build information behind a small arrow.

#include <QDialog>

class QLabel;
class QToolButton;
class QPushButton;

class TfAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfAbout(QWidget *parent);

    // The program file's link time as the box shows it: "YYYY-MM-DD hh:mm +0300".
    static QString BuildTimeText(const QDateTime &LinkTime);

    QToolButton *bbIcon = nullptr;
    QLabel *lProduct = nullptr;
    QLabel *lVersion = nullptr;
    QToolButton *bbBuildInfo = nullptr;
    QLabel *lBuildInfo = nullptr;
    QPushButton *bbOk = nullptr;
};
