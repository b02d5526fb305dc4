#pragma once
// A question on the terminal whose answer must not show: echo off, a star per character.

#include <QString>

// Prompt on standard error, the answer from standard input; false when standard input is no terminal
// or the user gave up (Ctrl+C, Ctrl+D).
[[nodiscard]] bool ReadMaskedLine(const QString &Prompt, QString &Answer);
