#pragma once
// What the backup runner needs of the programmer around the utility's run: the device out of
// programming mode and the port free while the utility talks to it, both back afterwards. Every call
// comes on the user-interface thread.

#include <QString>

class TDeviceList;
class TMyComPort;

class IBackupHost {
public:
    virtual ~IBackupHost() = default;
    // The error text, empty on success.
    [[nodiscard]] virtual QString LeaveProgramMode() = 0;
    virtual void ClosePort() = 0;
    // Reopens the port with the settings it had.
    virtual void ReopenPort() = 0;
    // Enters programming mode with the password and ID of the last entry; the error text.
    [[nodiscard]] virtual QString EnterProgramMode() = 0;
};

// What the three-step window needs of the main window besides the runner's part.
class IBackupDlgHost : public IBackupHost {
public:
    virtual QString FirmwareFile() const = 0; // the file the main window's file field names
    virtual QString IdText() const = 0;       // the text of the main window's ID field
    virtual QString PortName() const = 0;     // the main port's name
    virtual QString LogDir() const = 0;       // the programmer's log folder
    // The main window's single write; true on success, AErr the result text.
    [[nodiscard]] virtual bool WriteCif(QString &AErr, bool &ALoader) = 0;
    virtual void ShowWarning(const QString &AText) = 0;
};

// The programmer's device list and main port.
class TDeviceListHost : public IBackupHost {
public:
    TDeviceListHost(TDeviceList &List, TMyComPort &Port) : fList(List), fPort(Port) {}
    QString LeaveProgramMode() override;
    void ClosePort() override;
    void ReopenPort() override;
    QString EnterProgramMode() override;

private:
    TDeviceList &fList;
    TMyComPort &fPort;
};
