#include "uEnterPmParams.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProxyStyle>
#include <QRadioButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// Password edits mask with "*".
class TStarStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *ret) const override
    {
        if (hint == SH_LineEdit_PasswordCharacter)
            return '*';
        return QProxyStyle::styleHint(hint, option, widget, ret);
    }
};

QWidget *LabelledEdit(QWidget *parent, const char *name, const QString &label, QLineEdit *&edit, bool password)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    auto *l = new QVBoxLayout(panel);
    l->setContentsMargins(4, 2, 4, 2);
    auto *caption = new QLabel(label, panel);
    l->addWidget(caption);
    edit = new QLineEdit(panel);
    caption->setBuddy(edit); // a screen reader names the edit by its caption
    if (password) {
        auto *style = new TStarStyle;
        style->setParent(edit);
        edit->setStyle(style);
        edit->setEchoMode(QLineEdit::Password);
    }
    l->addWidget(edit);
    return panel;
}

const QString k803Info = QStringLiteral(
    "Внимание! Для программирования данного устройства его нужно подключить к компьютеру двумя кабелями: к "
    "сетевой карте кабелем типа \"витая пара\" и к СОМ-порту минимальным нуль-модемным кабелем.");

} // namespace

TfrEnterPmParams::TfrEnterPmParams(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("frEnterPmParams"));
    auto *stack = new QVBoxLayout(this);
    stack->setAlignment(Qt::AlignTop);
    pDevID = LabelledEdit(this, "pDevID", QStringLiteral("ID-номер"), leDevID, false);
    leDevID->setObjectName(QStringLiteral("leDevID"));
    pAdminPass = LabelledEdit(this, "pAdminPass", QStringLiteral("Пароль администратора"), leAdminPass, true);
    leAdminPass->setObjectName(QStringLiteral("leAdminPass"));
    p738 = LabelledEdit(this, "p738", QStringLiteral("Пароль (если устройство в защищенном режиме)"), lePass738, true);
    lePass738->setObjectName(QStringLiteral("lePass738"));
    rg765Proc = new QGroupBox(QStringLiteral(" Выбор процессора "), this);
    rg765Proc->setObjectName(QStringLiteral("rg765Proc"));
    fProc = new QButtonGroup(this);
    auto *procLayout = new QVBoxLayout(rg765Proc);
    int id = 0;
    for (const QString &text : {QStringLiteral("Главный процессор"),
                                QStringLiteral("Дополнительные процессоры (для многопроцессорных устройств)")}) {
        auto *b = new QRadioButton(text, rg765Proc);
        fProc->addButton(b, id++);
        procLayout->addWidget(b);
    }
    fProc->button(0)->setChecked(true);
    lInfo = new QLabel(this);
    lInfo->setObjectName(QStringLiteral("lInfo"));
    lInfo->setAlignment(Qt::AlignCenter);
    lInfo->setWordWrap(true);
    lInfo->hide();
    for (QWidget *w : {pDevID, pAdminPass, p738, static_cast<QWidget *>(rg765Proc), static_cast<QWidget *>(lInfo)})
        stack->addWidget(w);
}

void TfrEnterPmParams::Prepare(TPMDevClass ADevType)
{
    pDevID->setVisible(ADevType == pmdOU || ADevType == pmdMR);
    pAdminPass->setVisible(ADevType == pmdOU);
    p738->setVisible(ADevType == pmdPults);
    rg765Proc->setVisible(ADevType == pmdBS || ADevType == pmdBSx2);
    lInfo->setVisible(ADevType == pmd803);
    if (ADevType == pmdBS)
        SetBSProcIndex(0);
    else if (ADevType == pmdBSx2)
        SetBSProcIndex(1);
    else if (ADevType == pmd803) {
        QPalette pal = lInfo->palette();
        pal.setColor(QPalette::WindowText, Qt::red);
        lInfo->setPalette(pal);
        lInfo->setText(k803Info);
    }
}

bool TfrEnterPmParams::IsVisible(TfrType AType) const
{
    switch (AType) {
    case frtOUPass:
    case frtMRPass: return !pDevID->isHidden();
    case frt738Pass: return !p738->isHidden();
    case frtBSProc: return !rg765Proc->isHidden();
    default: throw std::runtime_error("Неподдерживаемый тип параметра");
    }
}

TPassType TfrEnterPmParams::GetPass(QString &APass) const
{
    TPassType kind = ptNone;
    APass.clear();
    if (IsVisible(frtOUPass)) {
        APass = leAdminPass->text();
        kind = ptAdmin;
    } else if (IsVisible(frt738Pass)) {
        APass = lePass738->text();
        kind = ptCrypt;
    }
    return APass.isEmpty() ? ptNone : kind;
}

int64_t TfrEnterPmParams::DevID() const
{
    if (!IsVisible(frtOUPass))
        return 0;
    bool ok = false;
    const qlonglong v = leDevID->text().toLongLong(&ok);
    return ok ? v : 0;
}

int32_t TfrEnterPmParams::BSProcIndex() const
{
    return fProc->checkedId();
}

void TfrEnterPmParams::SetBSProcIndex(int32_t AIndex)
{
    if (QAbstractButton *b = fProc->button(AIndex))
        b->setChecked(true);
}

TPMDevClass ClassWithProcessor(TPMDevClass ASelected, int32_t ABSProcIndex)
{
    return ASelected == pmdBS && ABSProcIndex == 1 ? pmdBSx2 : ASelected;
}
