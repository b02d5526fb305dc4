#include "uSeamAnswers.h"

#include <QLineEdit>
#include <QMessageBox>

TSeamAnswers::TSeamAnswers(TAnswer AFallback) : fallback(std::move(AFallback))
{
    zdlg::SetModalResponder([this](QDialog &d) {
        shown.push_back({QString::fromLatin1(d.metaObject()->className()), d.windowTitle(), zdlg::DialogText(d)});
        if (!fAnswers.empty()) {
            TAnswer a = std::move(fAnswers.front());
            fAnswers.pop_front();
            return a(d);
        }
        return fallback ? fallback(d) : int(QDialog::Rejected);
    });
    zdlg::SetFileResponder([this](const zdlg::TFileAsk &a) {
        asks << a;
        if (fFiles.empty())
            return QStringList();
        QStringList f = fFiles.front();
        fFiles.pop_front();
        return f;
    });
}

TSeamAnswers::~TSeamAnswers()
{
    zdlg::SetModalResponder({});
    zdlg::SetFileResponder({});
}

QStringList TSeamAnswers::texts() const
{
    QStringList t;
    for (const auto &s : shown)
        t << s.Text;
    return t;
}

TSeamAnswers::TAnswer TSeamAnswers::yes()
{
    return [](QDialog &d) { return qobject_cast<QMessageBox *>(&d) ? int(QMessageBox::Yes) : int(QDialog::Accepted); };
}

TSeamAnswers::TAnswer TSeamAnswers::no()
{
    return [](QDialog &d) { return qobject_cast<QMessageBox *>(&d) ? int(QMessageBox::No) : int(QDialog::Rejected); };
}

TSeamAnswers::TAnswer TSeamAnswers::cancel()
{
    return [](QDialog &) { return int(QDialog::Rejected); };
}

TSeamAnswers::TAnswer TSeamAnswers::input(const QString &text)
{
    return [text](QDialog &d) {
        if (auto *e = d.findChild<QLineEdit *>())
            e->setText(text);
        return int(QDialog::Accepted);
    };
}
