#include "u63718.h"

#include "uDialogSeam.h"
#include "uOpsPictures.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const T63718Step kSteps[] = {
    {" Завершение порграммирования ",
     "После завершения программирования всех трех процессоров \r\nотсоедините специальный кабель и отключите питание "
     "устройства минимум на 30 секунд для вывода его из режима программирования"},
    {" Шаг 1 - Программирование первого процессора ",
     "Соедините разъемы X2 (RS-485) и X6 (RS-485) специальным кабелем, как показано на рисунке, после чего "
     "произведите запись программы в устройство"},
    {" Шаг 2 - Программирование второго процессора ",
     "Соедините разъемы X2 (RS-485) и X8 (RS-485) специальным кабелем, как показано на рисунке, после чего "
     "произведите запись программы в устройство"},
    {" Шаг 3 - Программирование третьего процессора ",
     "Соедините разъемы X2 (RS-485) и X10 (RS-485) специальным кабелем, как показано на рисунке, после чего "
     "произведите запись программы в устройство"},
};

// The cable of a step on the picture: up from X2, across the white space above the board at a height
// of its own, down into the processor's connector.
constexpr int kX2 = 50;
constexpr int kTop = 50;
constexpr int kConnectorX[] = {0, 140, 220, 300};
constexpr int kRunY[] = {0, 38, 28, 18};

} // namespace

T63718Step Step63718(int ATag)
{
    return kSteps[ATag >= 0 && ATag <= 3 ? ATag : 0];
}

Tf63718::Tf63718(QWidget *AOwner) : QDialog(AOwner), fPicture(OpsPicture("device63718"))
{
    setObjectName(QStringLiteral("f63718"));
    setWindowTitle(QStringLiteral("Инструкция по программированию устройств \"Зирел-637-18\""));
    auto *v = new QVBoxLayout(this);
    imDevice = new QLabel(this);
    imDevice->setObjectName(QStringLiteral("imDevice"));
    imDevice->setAccessibleName(QStringLiteral("Схема подключения"));
    imDevice->setAlignment(Qt::AlignCenter);
    v->addWidget(imDevice);

    auto *h = new QHBoxLayout;
    fSteps = new QButtonGroup(this);
    fSteps->setExclusive(true);
    struct
    {
        QPushButton **button;
        const char *name, *caption, *picture;
        int tag;
    } const buttons[] = {{&bbStep1, "bbStep1", "Шаг 1", "step1", 1},
                         {&bbStep2, "bbStep2", "Шаг 2", "step2", 2},
                         {&bbStep3, "bbStep3", "Шаг 3", "step3", 3},
                         {&bbDone, "bbDone", "Завершение", "step_done", 0}};
    for (const auto &b : buttons) {
        auto *btn = new QPushButton(QIcon(OpsPicture(b.picture)), QString::fromUtf8(b.caption), this);
        btn->setObjectName(QString::fromLatin1(b.name));
        btn->setCheckable(true);
        btn->setAutoDefault(false);
        fSteps->addButton(btn, b.tag);
        h->addWidget(btn);
        *b.button = btn;
    }
    v->addLayout(h);
    gbStep = new QGroupBox(this);
    gbStep->setObjectName(QStringLiteral("gbStep"));
    auto *g = new QVBoxLayout(gbStep);
    lStepText = new QLabel(gbStep);
    lStepText->setObjectName(QStringLiteral("lStepText"));
    lStepText->setWordWrap(true);
    lStepText->setMinimumHeight(48);
    g->addWidget(lStepText);
    v->addWidget(gbStep);
    lCable = new QPushButton(QStringLiteral("Схема специального кабеля"), this);
    lCable->setObjectName(QStringLiteral("lCable"));
    lCable->setFlat(true);
    lCable->setAutoDefault(false);
    lCable->setCursor(Qt::PointingHandCursor);
    lCable->setStyleSheet(QStringLiteral("QPushButton { color: #0645ad; border: none; text-align: left; }"
                                         "QPushButton:hover, QPushButton:focus { text-decoration: underline; }"));
    v->addWidget(lCable, 0, Qt::AlignLeft);

    connect(fSteps, &QButtonGroup::idClicked, this, &Tf63718::ChooseStep);
    connect(lCable, &QPushButton::clicked, this, &Tf63718::lCableClick);
    ChooseStep(1);
}

void Tf63718::DrawCable(int ATag, const QColor &AColour)
{
    if (ATag < 1 || ATag > 3)
        return;
    QPainter p(&fPicture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(AColour, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    const QPoint path[] = {{kX2, kTop}, {kX2, kRunY[ATag]}, {kConnectorX[ATag], kRunY[ATag]}, {kConnectorX[ATag], kTop}};
    p.drawPolyline(path, 4);
}

void Tf63718::ChooseStep(int ATag)
{
    DrawCable(fStep, Qt::white);
    fStep = ATag;
    DrawCable(fStep, Qt::black);
    imDevice->setPixmap(fPicture);
    const T63718Step s = Step63718(ATag);
    gbStep->setTitle(QString::fromUtf8(s.Caption));
    lStepText->setText(QString::fromUtf8(s.Text));
    if (QAbstractButton *b = fSteps->button(ATag))
        b->setChecked(true);
}

void Tf63718::lCableClick()
{
    TfSpecCable cable(this);
    zdlg::ExecModal(cable);
}

TfSpecCable::TfSpecCable(QWidget *AOwner) : QDialog(AOwner)
{
    setObjectName(QStringLiteral("fSpecCable"));
    setWindowTitle(QStringLiteral("Схема спец. кабеля"));
    auto *v = new QVBoxLayout(this);
    auto *picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imCable"));
    picture->setAccessibleName(QStringLiteral("Схема спец. кабеля"));
    picture->setPixmap(OpsPicture("special_cable"));
    v->addWidget(picture);
}
