#pragma once
// Files the programs write: a user's file is replaced whole or not at all, and a log is only ever
// appended to. The system's calls sit behind these declarations, one source per platform (POSIX in
// platform/uSafeFilePosix.cpp).

#include <QByteArray>
#include <QString>

#include <functional>

// Called with the temporary file's name after the bytes reached the disk and before they replace the
// target; it may throw, and the temporary file is removed.
using TBeforeReplace = std::function<void(const QString &TempFile)>;

// Writes Bytes beside FN and renames them over it. A link at FN is followed the way the kernel allows
// it for links in shared folders. Empty on success, else the cause and the file.
[[nodiscard]] QString SaveFileSafely(const QString &FN, const QByteArray &Bytes,
                                     const TBeforeReplace &BeforeReplace = {});

// A log file opened for append and never through a link: CreateNew creates it and fails with Taken
// when the name exists; otherwise an existing file is continued and a missing one created. The handle,
// or -1 with Taken telling whether the name was in use.
[[nodiscard]] int OpenLogFile(const QString &FN, bool CreateNew, bool &Taken);
