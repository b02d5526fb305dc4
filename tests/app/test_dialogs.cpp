// The programmer's message and input dialogs as the user sees them, answered through the seam; the
// line warning.
#include "uDialogSeam.h"
#include "uDialogs.h"
#include "uQtPrint.h"
#include "uWaitFor.h"
#include "uWarning.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Installs a responder for one test and takes it away again.
struct TAnswer
{
    explicit TAnswer(zdlg::TModalResponder r) { zdlg::SetModalResponder(std::move(r)); }
    ~TAnswer() { zdlg::SetModalResponder({}); }
};

} // namespace

TEST(Dialogs, MessageBoxesCaptionsAndAnswers)
{
    struct TSeen
    {
        QString title, text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
    } seen;
    int answer = QMessageBox::Yes;
    TAnswer a([&](QDialog &d) {
        auto *box = qobject_cast<QMessageBox *>(&d);
        if (!box)
            return int(QDialog::Rejected);
        seen = {box->windowTitle(), box->text(), box->icon()};
        return answer;
    });
    ShowInfo("готово");
    EXPECT_EQ(seen.title, "Информация");
    EXPECT_EQ(seen.icon, QMessageBox::Information);
    ShowWarningBox("осторожно");
    EXPECT_EQ(seen.title, "Предупреждение");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_TRUE(AskYesNo("Удалить?"));
    EXPECT_EQ(seen.title, "Подтверждение");
    EXPECT_EQ(seen.text, "Удалить?");
    answer = QMessageBox::No;
    EXPECT_FALSE(AskYesNo("Удалить?"));
}

TEST(Dialogs, WarningIsRedWithBoldWhiteTextAndOneOk)
{
    QString text, sheet;
    QStringList buttons;
    TAnswer a([&](QDialog &d) {
        text = zdlg::DialogText(d);
        sheet = d.styleSheet();
        for (const QPushButton *b : d.findChildren<QPushButton *>())
            buttons << b->text();
        return int(QDialog::Accepted);
    });
    ShowWarning("COM-порт закрыт");
    EXPECT_EQ(text, "COM-порт закрыт");
    EXPECT_TRUE(sheet.contains("background: #e00000")) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains("color: white; font-weight: bold")) << sheet.toStdString();
    EXPECT_EQ(buttons, QStringList{"OK"});
}

TEST(Dialogs, InputQueryPasswordsSizesAndErrors)
{
    QList<QLineEdit::EchoMode> modes;
    QStringList labels;
    int width = 0, asked = 0;
    TAnswer a([&](QDialog &d) {
        ++asked;
        auto &in = dynamic_cast<TInputQueryFormEx &>(d);
        modes.clear();
        for (QLineEdit *e : in.Edits()) {
            modes << e->echoMode();
            EXPECT_EQ(e->maxLength(), 255);
            EXPECT_EQ(e->selectedText(), e->text()) << "preset and fully selected";
            e->setText(e->text() + "!");
        }
        labels.clear();
        for (const QLabel *l : d.findChildren<QLabel *>())
            labels << l->text();
        width = d.minimumWidth();
        in.accept(); // OK pressed: the close query decides
        return in.result();
    });
    QStringList values{"a", "b"};
    EXPECT_TRUE(InputQueryEx("Вход", {"Имя", QString(QChar(1)) + "Пароль"}, values));
    EXPECT_EQ(values, (QStringList{"a!", "b!"}));
    EXPECT_EQ(modes, (QList<QLineEdit::EchoMode>{QLineEdit::Normal, QLineEdit::Password}));
    EXPECT_EQ(labels, (QStringList{"Имя", "Пароль"})) << "the password mark is not shown";
    const int twoPrompts = width;

    QString one = "x";
    EXPECT_TRUE(InputQueryEx("Один", "Поле", one));
    EXPECT_EQ(one, "x!");
    EXPECT_GT(width, 0);
    EXPECT_NE(width, twoPrompts);

    // A close query that refuses keeps the dialog open: the values stay.
    values = {"a", "b"};
    asked = 0;
    QStringList offered;
    EXPECT_FALSE(InputQueryEx("Вход", {"Имя", "Пароль"}, values, [&](const QStringList &v) {
        offered = v;
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(offered, (QStringList{"a!", "b!"})) << "the close query sees what was typed";
    EXPECT_EQ(values, (QStringList{"a", "b"}));

    QStringList few{"only one"};
    try {
        (void)InputQueryEx("x", {"a", "b"}, few);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Length of value array must be >= length of prompt array");
    }
    try {
        (void)InputQueryEx("x", QStringList{}, few);
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument &e) {
        EXPECT_STREQ(e.what(), "Prompt array must not be empty");
    }
}

TEST(Dialogs, LineWarningCentresAndGoesOnEscapeClickOrTime)
{
    QMainWindow main;
    main.setGeometry(100, 100, 600, 400);
    main.show();
    TfWarning w(&main);
    EXPECT_EQ(w.lText->text(), "Убедитесь , что на линии находится только 1 включенное устройство");
    EXPECT_TRUE(w.lText->font().bold());
    w.ShowWarning();
    EXPECT_TRUE(w.isVisible());
    EXPECT_LE((w.frameGeometry().center() - main.frameGeometry().center()).manhattanLength(), 2);
    EXPECT_EQ(w.Timer1->interval(), 5000);
    EXPECT_TRUE(w.Timer1->isActive());
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    w.ShowWarning();
    QTest::mouseClick(&w, Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    w.ShowWarning();
    ASSERT_TRUE(WaitFor([&] { return !w.isVisible(); }, 6000));
}
