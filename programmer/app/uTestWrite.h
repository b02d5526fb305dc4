#pragma once
// The repeated test write of an internal workstation: the same single write N times, counting the
// failures, until done or cancelled.

#include <QString>

#include <functional>
#include <optional>

// The number of attempts a user typed: an integer from 1 to 1000.
[[nodiscard]] std::optional<int> ParseTestWriteCount(const QString &Text);

struct TTestWriteReport
{
    int Errors = 0;
    int Reached = 0; // the attempt the run stopped in (N when it ran through)
    int Count = 0;
    QString Hint; // one line per failure: errors " :: " error text
    bool Passed() const { return Errors == 0; }
    // The closing message: "Тестирование завершено без ошибок" or the count and the collected lines.
    QString Summary() const;
};

struct TTestWriteHooks
{
    std::function<void(int Attempt, int Count)> OnAttempt; // before each attempt
    std::function<QString()> WriteOnce;                    // one write; empty on success
    std::function<void(const TTestWriteReport &)> OnError; // after each counted failure
};

// A write cancelled by the user ends the run without counting as an error.
[[nodiscard]] TTestWriteReport RunTestWrites(int Count, const TTestWriteHooks &Hooks);

[[nodiscard]] QString TestTryText(int Attempt, int Count);
[[nodiscard]] QString TestErrText(int Errors);
