#include "uWin7.h"

#include <QGuiApplication>

#ifdef ZRL_HAVE_DBUS
#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>
#endif

TTaskBarSupport::TTaskBarSupport(QWidget *AHandle) : fHandle(AHandle)
{
#ifdef ZRL_HAVE_DBUS
    fAvailable = QDBusConnection::sessionBus().isConnected();
    QString desktop = QGuiApplication::desktopFileName();
    if (desktop.isEmpty())
        desktop = QGuiApplication::applicationName().toLower();
    if (!desktop.endsWith(QStringLiteral(".desktop")))
        desktop += QStringLiteral(".desktop");
    fAppUri = QStringLiteral("application://") + desktop;
#endif
}

void TTaskBarSupport::prInit(bool Active)
{
    send(Active, 0.0);
}

void TTaskBarSupport::prSetValue(int64_t APos, int64_t AMax)
{
    send(true, AMax > 0 ? double(std::clamp<int64_t>(APos, 0, AMax)) / double(AMax) : 0.0);
}

void TTaskBarSupport::send(bool visible, double progress)
{
    if (!fAvailable)
        return;
#ifdef ZRL_HAVE_DBUS
    QDBusMessage m = QDBusMessage::createSignal(QStringLiteral("/com/zirel/Programmer"),
                                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                QStringLiteral("Update"));
    QVariantMap props;
    props.insert(QStringLiteral("progress-visible"), visible);
    props.insert(QStringLiteral("progress"), progress);
    m << fAppUri << props;
    QDBusConnection::sessionBus().send(m);
#else
    (void)visible;
    (void)progress;
#endif
}
