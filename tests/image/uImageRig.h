#pragma once
// A devsim controller behind the utility's own objects: a serial channel on its pseudo-terminal, a
// protocol, a device with its action queue, an image document. Actions run on the real queue; the
// test thread is the user-interface thread and keeps what the user would have seen.

#include "uCommonActionQueue.h"
#include "uCommonCanal.h"
#include "uCommonDriver.h"
#include "uCommonEntityTree.h"
#include "uDev624K.h"
#include "uDevsim.h"
#include "uProto2N.h"
#include "uWaitFor.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

constexpr uint32_t kAdminPass = 740219;
constexpr uint32_t kCalibPass = 5803;

// Answers the user's questions as a test wants, and turns devsim's switch when asked to.
struct TTestDialogs : IActionDialogs
{
    int switchAnswer = 0;
    int asked = 0;
    QStringList changes;
    std::function<void(int pos)> onChange;
    int AskUstSwitch() override
    {
        ++asked;
        return switchAnswer;
    }
    void ShowSwitchChange(const QString &Text) override
    {
        changes << Text;
        if (onChange)
            onChange(Text.contains(QStringLiteral("положение 2")) ? 2 : 1);
    }
    bool AskYesNo(const QString &) override { return false; }
    void ShowWarning(const QString &, const QString &) override {}
};

struct TImageRig
{
    std::unique_ptr<TDevsim> sim;
    QTemporaryDir dir;
    TCommonDriver drv;
    TTestDialogs dialogs;
    QStringList lines; // as the window's log shows them
    QList<int> totals; // the overall percentage of every progress event
    int errors = 0;
    std::function<void(const QString &line)> onLine;

    // Devsim controller arguments; is2N picks the 624К1E device type with protocol 2-Н.
    TImageRig(const QStringList &args, bool is2N, int timeoutMs = 1000)
    {
        QStringList all{QStringLiteral("controller"), QStringLiteral("--apass"), QString::number(kAdminPass),
                        QStringLiteral("--upass"), QString::number(kCalibPass)};
        all << args;
        sim = std::make_unique<TDevsim>(all);
        if (!sim->ok())
            return;
        auto canal = std::make_unique<TComCanal>(sim->path());
        canal->SetTimeout(timeoutMs);
        canal->Log().SetDir(dir.filePath(QStringLiteral("logs")));
        canal->Log().SetActive(true);
        drv.SetCanal(std::move(canal));
        drv.SetXmlTree(std::make_unique<TXmlTree>());
        if (is2N) {
            drv.SetDevice(std::make_unique<TDev624K1E>(true));
            drv.SetProto(std::make_unique<TProto2N>());
        } else {
            drv.SetDevice(std::make_unique<TDev624K>(true));
            drv.SetProto(std::make_unique<TProto20>());
        }
        TDevice *dev = drv.Device();
        dev->SetPass(kAdminPass);
        dev->SetPassU(kCalibPass);
        dev->SetDialogs(&dialogs);
        dev->SetOnProgress([this](const TProgressInfo &pi, bool &) {
            totals << pi.Total;
            QString line;
            if (pi.Progress == -1) {
                line = QStringLiteral("<err>: ") + pi.Text;
                ++errors;
            } else if (pi.Progress < 0)
                line = QStringLiteral("<wrn>: ") + pi.Text;
            else
                line = pi.Text;
            if (line.isEmpty())
                return;
            lines << line;
            if (onLine)
                onLine(line);
        });
        dialogs.onChange = [this](int pos) { (void)sim->command(QStringLiteral("switch %1").arg(pos)); };
    }

    bool ok() const { return sim && sim->ok(); }
    TXmlTree &tree() { return *drv.XmlTree(); }

    // Makes an action of class T, lets setup adjust it, runs it on the device's queue and waits for
    // its completion. The action is left in `last` until the next run.
    template <class T> TErrCode run(const std::function<void(T &)> &setup = {}, int timeoutMs = 180000)
    {
        lines.clear();
        totals.clear();
        errors = 0;
        std::optional<TErrCode> result;
        auto action = std::make_unique<T>([this, &result](TAction *a, const TErrCode &e) {
            result = e;
            onComplete(a);
        });
        if (setup)
            setup(*action);
        const TErrCode queued = drv.Device()->DoAction(std::move(action));
        if (!queued.IsOk())
            return queued;
        if (!WaitFor([&] { return result.has_value(); }, timeoutMs))
            return TErrCode::Text(QStringLiteral("test: no completion"));
        return *result;
    }
    // Called in the completion with the action, before it is freed.
    std::function<void(TAction *)> onComplete = [](TAction *) {};

    QJsonObject dump()
    {
        const QString file = dir.filePath(QStringLiteral("dump.json"));
        if (!sim->command(QStringLiteral("dump ") + file).startsWith(QLatin1String("DUMPED")))
            return {};
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(f.readAll()).object();
    }

    QString text(const TErrCode &e) const { return drv.Proto()->ErrToStrEx(e); }
    bool hasLine(const QString &line) const { return lines.contains(line); }
};
