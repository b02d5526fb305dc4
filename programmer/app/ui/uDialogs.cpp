#include "uDialogs.h"

#include "uDialogSeam.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

QWidget *ActiveForm()
{
    if (QWidget *w = QApplication::activeWindow())
        return w;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->inherits("TfMain"))
            return w;
    return nullptr;
}

void CentreOver(QDialog &ADlg, QWidget *AOver)
{
    ADlg.adjustSize();
    QRect area;
    if (AOver && QApplication::activeWindow())
        area = AOver->frameGeometry();
    else if (QScreen *s = QGuiApplication::primaryScreen())
        area = s->availableGeometry();
    if (area.isValid())
        ADlg.move(area.center() - QPoint(ADlg.width() / 2, ADlg.height() / 2));
}

// The caption is the application title, read once.
const QString &DialogCaption()
{
    static const QString caption = QApplication::applicationDisplayName().isEmpty()
                                       ? QStringLiteral("Programmer")
                                       : QApplication::applicationDisplayName();
    return caption;
}

int PlatformBox(QMessageBox::Icon AIcon, const QString &ACaption, const QString &AText,
                QMessageBox::StandardButtons AButtons)
{
    QMessageBox box(AIcon, ACaption, AText, AButtons, ActiveForm());
    box.setWindowModality(Qt::ApplicationModal);
    if (AButtons & QMessageBox::Yes) {
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    }
    box.raise();
    box.activateWindow();
    return zdlg::ExecModal(box);
}

} // namespace

void ShowWarning(const QString &AText)
{
    QWidget *over = ActiveForm();
    QDialog dlg(over);
    dlg.setObjectName(QStringLiteral("WarningDlg"));
    dlg.setWindowTitle(DialogCaption());
    dlg.setStyleSheet(QStringLiteral("QDialog#WarningDlg { background: #e00000; }"
                                     "QLabel#Message { color: white; font-weight: bold; }"));
    auto *text = new QLabel(AText, &dlg);
    text->setObjectName(QStringLiteral("Message"));
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *icon = new QLabel(&dlg);
    icon->setPixmap(dlg.style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    icon->setAccessibleName(QStringLiteral("Предупреждение"));
    auto *ok = new QPushButton(QStringLiteral("OK"), &dlg);
    ok->setDefault(true);
    ok->setFixedWidth(ok->fontMetrics().horizontalAdvance(ok->text()) + 10 + 2 * ok->style()->pixelMetric(QStyle::PM_ButtonMargin));
    QObject::connect(ok, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto *row = new QHBoxLayout;
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(text, 1);
    auto *l = new QVBoxLayout(&dlg);
    l->addLayout(row);
    l->addWidget(ok, 0, Qt::AlignHCenter);
    text->setMinimumWidth(qMin(text->fontMetrics().horizontalAdvance(AText) + 8, 420));
    CentreOver(dlg, over);
    zdlg::ExecModal(dlg);
}

void ShowInfo(const QString &AText)
{
    PlatformBox(QMessageBox::Information, QStringLiteral("Информация"), AText, QMessageBox::Ok);
}

void ShowWarningBox(const QString &AText)
{
    PlatformBox(QMessageBox::Warning, QStringLiteral("Предупреждение"), AText, QMessageBox::Ok);
}

bool AskYesNo(const QString &AText, const QString &ACaption)
{
    return PlatformBox(QMessageBox::Question, ACaption, AText,
                       QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

TInputQueryFormEx::TInputQueryFormEx(const QString &ACaption, const QStringList &APrompts,
                                     const QStringList &AValues, TInputCloseQuery ACloseQuery, QWidget *parent)
    : QDialog(parent), fCloseQuery(std::move(ACloseQuery))
{
    setWindowTitle(ACaption);
    setObjectName(QStringLiteral("InputQueryFormEx"));
    // Sizes in average characters of the dialog's font, as the dialog was laid out.
    const QFontMetrics fm(font());
    const int charW = fm.horizontalAdvance(
                          QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52;
    auto *grid = new QGridLayout;
    int widest = 0;
    for (int i = 0; i < APrompts.size(); ++i) {
        QString prompt = APrompts.at(i);
        const bool password = !prompt.isEmpty() && prompt.at(0).unicode() < 32;
        if (password)
            prompt.remove(0, 1);
        auto *label = new QLabel(prompt, this);
        label->setWordWrap(true);
        auto *edit = new QLineEdit(this);
        edit->setMaxLength(255);
        edit->setText(AValues.at(i));
        edit->selectAll();
        edit->setAccessibleName(prompt);
        if (password)
            edit->setEchoMode(QLineEdit::Password);
        label->setBuddy(edit);
        widest = qMax(widest, fm.horizontalAdvance(prompt));
        if (APrompts.size() == 1) {
            grid->addWidget(label, 0, 0);
            grid->addWidget(edit, 1, 0);
        } else {
            grid->addWidget(label, i, 0);
            grid->addWidget(edit, i, 1);
        }
        fEdits << edit;
    }
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *l = new QVBoxLayout(this);
    l->addLayout(grid);
    l->addWidget(buttons, 0, Qt::AlignRight);
    const int clientWidth = APrompts.size() == 1 ? 250 * charW / 4 : 180 * charW / 4 + widest;
    setMinimumWidth(clientWidth);
    if (!fEdits.isEmpty())
        fEdits.first()->setFocus();
}

QStringList TInputQueryFormEx::Values() const
{
    QStringList r;
    for (const QLineEdit *e : fEdits)
        r << e->text();
    return r;
}

void TInputQueryFormEx::accept()
{
    if (fCloseQuery && !fCloseQuery(Values()))
        return;
    QDialog::accept();
}

bool InputQueryEx(const QString &ACaption, const QStringList &APrompts, QStringList &AValues,
                  TInputCloseQuery ACloseQuery)
{
    if (APrompts.isEmpty())
        throw std::invalid_argument("Prompt array must not be empty");
    if (AValues.size() < APrompts.size())
        throw std::invalid_argument("Length of value array must be >= length of prompt array");
    QWidget *over = ActiveForm();
    TInputQueryFormEx dlg(ACaption, APrompts, AValues, std::move(ACloseQuery), over);
    CentreOver(dlg, over);
    if (zdlg::ExecModal(dlg) != QDialog::Accepted)
        return false;
    const QStringList values = dlg.Values();
    for (int i = 0; i < values.size(); ++i)
        AValues[i] = values.at(i);
    return true;
}

bool InputQueryEx(const QString &ACaption, const QString &APrompt, QString &AValue)
{
    QStringList values{AValue};
    if (!InputQueryEx(ACaption, QStringList{APrompt}, values))
        return false;
    AValue = values.first();
    return true;
}
