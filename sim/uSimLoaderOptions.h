#pragma once
#include "uSimLine.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

class QCommandLineParser;

// Broken identity records a test can ask for.
struct TSimIdentFaults {
    bool none = false;        // tag 2 unsupported
    bool badSign = false;     // the challenge signature does not verify
    bool unsignedKey = false; // the device key is signed by a stranger, not by the maker
    bool wrongR1 = false;     // the challenge comes back changed
    bool wrongId = false;     // the public-key record names another device
    bool shortRecord = false; // fewer bytes than the records need
};

// Everything that makes one loader device (or one line of them) what a test wants.
struct TSimLoaderOptions {
    std::vector<uint32_t> ids{12345};
    uint8_t loaderVer = 25;
    uint8_t progVer = 10;
    QString versText; // the 0x8B answer; empty = made from the two version bytes
    TSimLineSettings line;
    uint32_t maxBaud = 115200;
    uint32_t lineLimit = 0;
    bool speedTest = true;
    std::optional<uint32_t> password;
    std::map<uint32_t, uint32_t> devicePasswords; // device ID -> its own password, instead of `password`
    std::optional<uint32_t> emergencyPassword;
    int lockAfter = 0;
    int lockSeconds = 10;
    int lockedFor = 0;
    int maxTries = 0;
    bool hashedPassword = true;
    QString makerKeyFile;
    TSimIdentFaults ident;
    bool exitOnLeave = false;
    int replyDelayMs = 0;
    // The reply to good frame number lateFrame (from 1) goes out lateMs late, once.
    int lateFrame = 0;
    int lateMs = 0;
    // TLV items that answer with success alone (a password accepted, a speed probe, a confirm) come
    // back with an empty value, as some loaders send them.
    bool emptyStatusItems = false;
    // Writing and reading the program.
    int programDelayMs = 0;
    QString programFile; // a stored program the device starts with (length prefix added)
    QString imageFile;   // an old program image, stored as it is (no length prefix)
    QString storeFile;   // where a written program is dumped
    bool lengthPrefix = false; // the device puts the announced length in front of a program written
    // device ID -> broadcast block number -> how many times it is missed (-1: every time)
    std::map<uint32_t, std::map<int, int>> missBlocks;
};

void AddLoaderOptions(QCommandLineParser &parser);
[[nodiscard]] QString ReadLoaderOptions(const QCommandLineParser &parser, TSimLoaderOptions &out);
