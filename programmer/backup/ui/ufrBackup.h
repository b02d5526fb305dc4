#pragma once
// One step of the three-step window: its title bar, state picture, file and status lines, progress
// and the two buttons, driven by the step state machine.

#include <QFrame>
#include <QLabel>

#include <functional>

class QProgressBar;
class QPushButton;
class TStepIcon;

enum TfrState { frsWait, frsInit, frsSkipped, frsProgress, frsDone, frsError };

// A label that may act as a link: clicked by the mouse, or by Enter or Space once it has the focus
// (it takes the focus only while it is a link).
class TLinkLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    bool IsLink() const { return property("linkTag").toInt() == 1; }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
};

class TfrStep : public QFrame {
    Q_OBJECT
public:
    explicit TfrStep(QWidget *parent = nullptr);

    TfrState State() const { return fState; }
    void SetState(TfrState AState);
    void SetOnStateChange(std::function<void(TfrStep *)> e) { fOnStateChange = std::move(e); }
    // The process button's caption; it reads "Прервать" while the step is under way.
    void SetProcessText(const QString &AText);
    static void SetLabelLink(TLinkLabel *ALabel, bool AOn);
    // The picture's index and opacity as drawn now.
    int IconIndex() const;
    int IconOpacity() const;

    QWidget *pTitle;
    QLabel *lTitle;
    TStepIcon *pbIcon;
    QLabel *lName1;
    TLinkLabel *lValue1;
    QLabel *lName2;
    QLabel *lValue2;
    QProgressBar *ProgressBar1;
    QPushButton *bSkip;
    QPushButton *bProcess;

private:
    TfrState fState = frsWait;
    QString fProcessText = QStringLiteral("Сохранить");
    std::function<void(TfrStep *)> fOnStateChange;
};
