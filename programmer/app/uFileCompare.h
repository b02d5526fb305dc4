#pragma once
// Byte-by-byte comparison of two files.

#include <QString>

enum class TCompareOutcome { NotDone, Identical, Different };

// Loads the first file whole, then the second; a load error is returned (and the outcome stays
// NotDone).
[[nodiscard]] QString CompareFiles(const QString &File1, const QString &File2, TCompareOutcome &Outcome);

[[nodiscard]] QString CompareOutcomeText(TCompareOutcome Outcome);
