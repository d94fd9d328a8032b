#pragma once
// The update check off the host's main thread. A name server that never answers can hold a
// transfer for as long as its bound, and the host's interface must not freeze for it: the transfer
// runs on a worker thread of its own, and its outcome waits in one process-wide slot until the
// idle handler of an instance picks it up on a later tick.
//
// One check runs at a time in the process: a request made while one runs is given that check's
// ticket and takes its outcome. The worker touches no plug-in instance, so an instance, its editor
// and the module's host can go while a check runs without waiting for it: before the first worker
// starts, the module that holds this code is made to stay mapped until the process ends (a host's
// dlclose then leaves it in place), and the slot outlives every instance.
//
// Before the first worker, too, libcurl's global set-up is made on the calling thread (a few
// milliseconds, once per process), and an exit handler is registered that stops a running
// transfer and lets its worker finish (about a second) before the process tears its libraries
// down.
//
// The slot belongs to the process that started its worker: a child forked meanwhile has no worker,
// so it starts with an empty slot, does not wait for the parent's check at its exit, and runs
// checks of its own.
#include "update/UpdateCheck.h"

#include <cstdint>

// Names the check whose outcome a caller waits for; 0 names none.
using UpdateCheckTicket = uint64_t;

// What a finished check reports: its result code (EUpdateCheckResult) and the transfer library's
// code and text (-1 and empty when no transfer was made).
struct UpdateCheckOutcome
{
  int32_t result = kUpdateCheckNoClient;
  int32_t errorCode = -1;
  char errorText[kUpdateCheckTextSize] = {};
};

// Starts a check of url against localVersion on a worker thread, within timeouts, or, while a
// check runs, joins it (url is then not asked). Returns the ticket of the check to wait for. Never
// waits for a transfer. When no worker can be started safely the check ends at once with
// kUpdateCheckNoClient.
UpdateCheckTicket StartBackgroundUpdateCheck(const char* url, const char* localVersion,
                                             const UpdateTransferTimeouts& timeouts = {});

// Whether the check of ticket, or a later one, has finished; if so, outcome receives the outcome of
// the latest finished check. Any thread; never waits for a transfer.
bool FinishedUpdateCheckOutcome(UpdateCheckTicket ticket, UpdateCheckOutcome& outcome);

// Whether a check is running in the process.
bool IsUpdateCheckRunning();

// Runs action(context) while holding the slot's lock, as a worker holds it for a moment when it
// publishes; for tests of what a process forked meanwhile finds.
void RunWithUpdateCheckSlotLocked(void (*action)(void*), void* context);
