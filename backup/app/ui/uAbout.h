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

    QToolButton *bbIcon = nullptr;
    QLabel *lProduct = nullptr;
    QLabel *lVersion = nullptr;
    QToolButton *bbBuildInfo = nullptr;
    QLabel *lBuildInfo = nullptr;
    QPushButton *bbOk = nullptr;
};
