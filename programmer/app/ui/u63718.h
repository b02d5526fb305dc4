#pragma once
// Instructions for programming the three processors of a 637-18 device, one step at a time, with
// the special cable drawn on the device's picture for each step; and the cable's scheme.

#include <QDialog>
#include <QPixmap>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QPushButton;

class Tf63718 : public QDialog
{
    Q_OBJECT
public:
    explicit Tf63718(QWidget *AOwner = nullptr);

    // ATag 1..3 a processor's step, 0 the end.
    void ChooseStep(int ATag);
    void lCableClick();
    int Step() const { return fStep; }
    const QPixmap &Picture() const { return fPicture; }

    QLabel *imDevice;
    QPushButton *bbStep1, *bbStep2, *bbStep3, *bbDone;
    QButtonGroup *fSteps;
    QGroupBox *gbStep;
    QLabel *lStepText;
    QPushButton *lCable;

private:
    void DrawCable(int ATag, const QColor &AColour);

    QPixmap fPicture;
    int fStep = -1;
};

// The cable's scheme: a picture only.
class TfSpecCable : public QDialog
{
    Q_OBJECT
public:
    explicit TfSpecCable(QWidget *AOwner = nullptr);
};

// The group caption and text of a step (tag 1..3, 0 the end).
struct T63718Step
{
    const char *Caption;
    const char *Text;
};
[[nodiscard]] T63718Step Step63718(int ATag);
