#pragma once
// The state picture of a step: one image of the step pictures, drawn with an opacity.

#include <QPixmap>
#include <QWidget>

// The step pictures by image index: 0 ready, 1 error, 2 done, 3 skipped, 4 under way, 5 waiting.
QPixmap StepPicture(int AIndex);

class TStepIcon : public QWidget {
    Q_OBJECT
public:
    explicit TStepIcon(QWidget *parent = nullptr);
    void SetImage(int AIndex, int AOpacity);
    int Index() const { return fIndex; }
    int Opacity() const { return fOpacity; }
    QSize sizeHint() const override { return {48, 48}; }

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    int fIndex = 5;
    int fOpacity = 100;
};
