#include "uPagesRig.h"

#include "uDialogs.h"
#include "ufrDevSelect.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QAction>
#include <QApplication>
#include <QComboBox>

#include <cstdlib>

namespace {

// Settings of this test process live in a folder of its own, never in the user's.
struct TOwnSettings
{
    QTemporaryDir dir;
    TOwnSettings()
    {
        qputenv("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
    }
} gOwnSettings;

} // namespace

bool WaitFor(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < timeoutMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return pred();
}

TPagesRig::TPagesRig(const QStringList &simArgs, const QString &model)
{
    QStringList args{model};
    for (QString a : simArgs)
        args << a.replace(QStringLiteral("{dir}"), fDir.path());
    fSim = std::make_unique<TDevsim>(args, TDevsim::Trace);
    if (!fSim->ok())
        return;
    {
        QSettings s(QStringLiteral("Zirel"), QStringLiteral("Programmer"));
        s.clear();
        s.setValue(QStringLiteral("ExtraPorts"), QStringList{fSim->path()});
        s.setValue(QStringLiteral("COM"), fSim->path());
    }
    zdlg::SetModalResponder([this](QDialog &d) {
        TShownDialog s{QString::fromLatin1(d.metaObject()->className()), d.windowTitle(), zdlg::DialogText(d)};
        shown.push_back(s);
        if (!fAnswers.empty()) {
            TAnswer a = std::move(fAnswers.front());
            fAnswers.pop_front();
            return a(d);
        }
        return yes()(d);
    });
    zdlg::SetFileResponder([this](const zdlg::TFileAsk &) {
        ++fFileQuestions;
        if (fFiles.empty())
            return QStringList();
        QStringList f = fFiles.front();
        fFiles.pop_front();
        return f;
    });
    fMain = std::make_unique<TfMain>();
    fMain->show();
    // Shortcuts and focus work in the active window only.
    QApplication::setActiveWindow(fMain.get());
}

TPagesRig::~TPagesRig()
{
    fMain.reset();
    zdlg::SetModalResponder({});
    zdlg::SetFileResponder({});
}

QString TPagesRig::file(const QString &name, const QByteArray &bytes)
{
    QFile f(fDir.filePath(name));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return QString();
    return f.fileName();
}

QString TPagesRig::firmware(const QString &name, int size)
{
    QByteArray body(size, '\0');
    for (int i = 0; i < size; ++i)
        body[i] = char((i * 7 + 3) & 0xFF);
    const QByteArray head = QByteArray(1, char(size & 0xFF)) + char((size >> 8) & 0xFF) + char((size >> 16) & 0x7F);
    return file(name, head + body);
}

bool TPagesRig::enter(TPMDevClass cls, const QString &file, const std::function<void()> &onPortPage)
{
    TfMain &m = w();
    m.eCifFN->setText(file);
    m.frDevSelect->SetSelected(cls);
    m.bbNext->click();
    if (m.ActivePage() != m.tsComPort) {
        fError = "not on the port page: " + texts().join(" | ");
        return false;
    }
    const int i = m.cbPort->findText(fSim->path());
    if (i < 0) {
        fError = "devsim's port is not in the list";
        return false;
    }
    m.cbPort->setCurrentIndex(i);
    m.eCifFN->setText(file);
    if (onPortPage)
        onPortPage();
    m.bbNext->click();
    if (!m.IsProgPage(m.ActivePage())) {
        fError = "not on a programming page: " + texts().join(" | ");
        return false;
    }
    return true;
}

TPagesRig::TAnswer TPagesRig::yes()
{
    return [](QDialog &d) { return qobject_cast<QMessageBox *>(&d) ? int(QMessageBox::Yes) : int(QDialog::Accepted); };
}

TPagesRig::TAnswer TPagesRig::no()
{
    return [](QDialog &d) { return qobject_cast<QMessageBox *>(&d) ? int(QMessageBox::No) : int(QDialog::Rejected); };
}

TPagesRig::TAnswer TPagesRig::input(const QString &text)
{
    return [text](QDialog &d) {
        if (auto *q = qobject_cast<TInputQueryFormEx *>(&d); q && !q->Edits().isEmpty())
            q->Edits().first()->setText(text);
        return int(QDialog::Accepted);
    };
}

TPagesRig::TAnswer TPagesRig::cancel()
{
    return [](QDialog &) { return int(QDialog::Rejected); };
}

QStringList TPagesRig::texts() const
{
    QStringList t;
    for (const auto &s : shown)
        t << s.Text;
    return t;
}
