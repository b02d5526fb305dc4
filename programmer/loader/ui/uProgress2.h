#pragma once
// The wait window ("Программирование") in front of the user interface while programming mode is
// entered and during the steps of an update with backup.

#include <QDialog>

class QLabel;
class QTimer;

// The turning picture on the left of the wait window.
class TWaitAnimation : public QWidget
{
public:
    explicit TWaitAnimation(QWidget *parent);
    void Start();
    void Stop();
    bool Running() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QTimer *fTimer;
    int fAngle = 0;
};

class TfProgress2 : public QDialog
{
    Q_OBJECT
public:
    explicit TfProgress2(QWidget *parent = nullptr);

    // Modal: animates and blocks until the caller's worker closes the window with close(). Not modal:
    // shows the window still and returns at once.
    void Execute(QWidget *AParent, const QString &ACaption, bool AModal, const QString &AStatus);

    QLabel *lStatus;
    TWaitAnimation *imgAnimation;

protected:
    void closeEvent(QCloseEvent *e) override;
    void hideEvent(QHideEvent *e) override;
    void reject() override;

private:
    bool fClosedEarly = false;
};
