#include "uStepIcon.h"

#include <QPainter>

// The pictures live in this static library's resources: registered once, before the first is drawn.
static void InitPictures() { Q_INIT_RESOURCE(pictures); }

QPixmap StepPicture(int AIndex)
{
    static const char *const names[] = {"step_init", "step_error", "step_done", "step_skipped", "step_progress", "step_wait"};
    if (AIndex < 0 || AIndex >= int(std::size(names)))
        return {};
    static const bool once = (InitPictures(), true);
    (void)once;
    return QPixmap(QStringLiteral(":/progbackup/%1.png").arg(QLatin1String(names[AIndex])));
}

TStepIcon::TStepIcon(QWidget *parent) : QWidget(parent) { setFixedSize(48, 48); }

void TStepIcon::SetImage(int AIndex, int AOpacity)
{
    fIndex = AIndex;
    fOpacity = AOpacity;
    update();
}

void TStepIcon::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setOpacity(fOpacity / 255.0);
    p.drawPixmap(rect(), StepPicture(fIndex));
}
