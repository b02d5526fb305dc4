#pragma once
// The programmer's message dialogs and its input dialog. Every one is built here and opened through
// the dialog seam, so tests answer them.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;

// The red warning with bold white text and one "OK", centred over the active window.
void ShowWarning(const QString &AText);
void ShowInfo(const QString &AText);
void ShowWarningBox(const QString &AText);
// True for "Да".
[[nodiscard]] bool AskYesNo(const QString &AText, const QString &ACaption = QStringLiteral("Подтверждение"));

using TInputCloseQuery = std::function<bool(const QStringList &AValues)>;

class TInputQueryFormEx : public QDialog
{
    Q_OBJECT
public:
    // A prompt whose first character is below 32 makes a password field; that character is not shown.
    TInputQueryFormEx(const QString &ACaption, const QStringList &APrompts, const QStringList &AValues,
                      TInputCloseQuery ACloseQuery, QWidget *parent = nullptr);

    QStringList Values() const;
    QList<QLineEdit *> Edits() const { return fEdits; }

    void accept() override;

private:
    QList<QLineEdit *> fEdits;
    TInputCloseQuery fCloseQuery;
};

// True on OK with AValues updated. Raises std::invalid_argument for fewer values than prompts or none.
[[nodiscard]] bool InputQueryEx(const QString &ACaption, const QStringList &APrompts, QStringList &AValues,
                                TInputCloseQuery ACloseQuery = {});
[[nodiscard]] bool InputQueryEx(const QString &ACaption, const QString &APrompt, QString &AValue);
