#pragma once
// The recently opened firmware files, most recent first, each "name?code": the full path and the
// device-class code last chosen with it. An entry without a name holds the code chosen while no file
// was named; it lives in memory only.

#include <QString>
#include <QStringList>

class QSettings;

constexpr int kRecentMax = 5;

class TRecentFiles
{
public:
    const QStringList &Items() const { return fItems; }
    int Count() const { return int(fItems.size()); }
    QString Name(int i) const;
    QString Value(int i) const;
    int IndexOfName(const QString &AName) const;

    // The file goes to the top; at most kRecentMax entries once a new file came in.
    void AddFile(const QString &AFileName);
    // The code of the entry named by the current file's (trimmed) name; without one, an unnamed entry.
    void SetClassCode(const QString &ACurrentFile, const QString &ACode);

    // Reads "COM" and Recent/Item0... (entries without a name dropped); every error gives empty values.
    void Load(QSettings &ASettings, QString &AComPort);
    // Writes "COM" and every named entry as Item0...; higher numbers of earlier runs stay.
    void Save(QSettings &ASettings, const QString &AComPort) const;

private:
    QStringList fItems;
};
