#pragma once
// The common start of the benchmarks on a large question bank: the offscreen
// platform (unless QT_QPA_PLATFORM names another), a throw-away program folder
// whose bank is filled by one SQL script, and a context with scripted dialogs
// and recording players; plus the line that prints a list of timings.
#include "host/bank/bank.h"
#include "host/kit/app_context.h"
#include "tests/support/fixture.h"
#include "tests/support/recording_players.h"
#include "tests/support/scripted_dialogs.h"

#include <QList>

// Before the QApplication is made.
void preferOffscreenPlatform();

// "WHAT  median M ms   p95 P ms   max X ms   (N UNIT)", the name padded to
// nameWidth and the figures to figureWidth.
void printTimings(const char *what, QList<double> ms, int nameWidth, int figureWidth, const char *unit);

struct BankBench {
    ProgramFolderFixture fixture;
    AppContext ctx{fixture.root()};
    Bank bank;
    ScriptedDialogs dialogs;
    RecordingPlayerFactory players;
    qint64 fillMs = 0;

    BankBench();
    // Opens the program folder's bank; false when it cannot be opened.
    bool open();
    // Runs the script in one transaction and keeps its time in fillMs; false
    // (the bank's message printed) when it fails.
    bool fill(const char *script);
};
