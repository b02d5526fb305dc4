#pragma once
// The line warning: a small rounded yellow window over the main window, shown when an exchange ends
// with an unreadable answer or a bad checksum. Not modal; it goes after five seconds, on a click, on
// Escape and when it loses the focus.

#include <QWidget>

class QLabel;
class QTimer;

class TfWarning : public QWidget
{
    Q_OBJECT
public:
    explicit TfWarning(QWidget *AMain);

    // Centred over the main window; the time restarts when it is shown again.
    void ShowWarning();

    QLabel *lText;
    QLabel *Image1;
    QTimer *Timer1;

protected:
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    QWidget *fMain;
};
