#pragma once
// The programmer's file types. On Linux the user's own data folder holds them: a desktop entry for the
// program and a shared-mime-info package per type with its description and icon, so no administrator
// rights are needed. On Windows they go into the registry's classes root.

#include <QString>
#include <QStringList>
#include <QVector>

struct TFileTypeRow
{
    const char *Ext;
    int IconIndex;
    const char *Description;
};

// The types "-regExt" and "-regExt2" register.
[[nodiscard]] QVector<TFileTypeRow> CifFileTypes();
[[nodiscard]] QVector<TFileTypeRow> JtagFileTypes();

// Registers each type in turn for the program AProgram; stops at the first failure and returns its
// text, empty on success. ADataDir: the user's data folder (empty: the standard one).
[[nodiscard]] QString RegExtensions(const QStringList &AExts, const QVector<int> &AIcons,
                                    const QStringList &ADescriptions, const QString &AProgram,
                                    const QString &ADataDir = QString());
[[nodiscard]] QString RegExtensions(const QVector<TFileTypeRow> &ARows, const QString &AProgram,
                                    const QString &ADataDir = QString());

// The MIME type name of an extension (".cif" -> "application/x-zirel-cif").
[[nodiscard]] QString MimeTypeOf(const QString &AExt);

// Whether writing the types needs rights this user lacks: never in the user's own scope.
[[nodiscard]] bool NeedsElevation();
