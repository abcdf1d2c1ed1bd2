// The journal of what a run does to the files it replaces, kept so that it can be undone from
// anywhere, a stop signal's handler included: for each file its lock, the temporary file with
// the new content, a second name of the file it replaces, and whether the rename has happened.
// The journal lives in fixed buffers and changes only while the stop signals are held, so that
// a handler which interrupts the run finds it whole. A process stages one set of outputs at a
// time.
//
// Beside a file NAME a run keeps .NAME.vanchart-lock (locked while the run works on NAME),
// .NAME.vanchart-new (the new content) and .NAME.vanchart-old (the old file's second name); a
// NAME too long for that is replaced by its 64-bit hash in hexadecimal. A run that was killed
// leaves at most these, and the next run on NAME, once it holds the lock, knows their writer is
// gone and removes them.
#pragma once

#include <limits.h>
#include <signal.h>
#include <sys/types.h>

#include <string_view>

inline constexpr int JOURNAL_FILES_MAX = 8;  // vanchart makes at most one output of each kind

struct JournalFile {
  char target[PATH_MAX];  // links followed
  char temporary[PATH_MAX];
  char backup[PATH_MAX];
  char lock[PATH_MAX];
  int lockDescriptor;  // open while the lock is waited for or held, else -1
  bool lockHeld;
  bool temporaryMade;
  bool backupMade;
  bool renamed;  // the temporary file is the target now
  bool existed;  // a file was there to be replaced
  dev_t device;  // the temporary file's identity, by which the undo knows it as the target
  ino_t inode;
};

struct OutputJournal {
  int count;
  JournalFile files[JOURNAL_FILES_MAX];
};

// The process's one journal.
OutputJournal& TheOutputJournal();

// SIGINT, SIGTERM and SIGHUP held from HoldStopSignals to ReleaseStopSignals, which puts the
// mask found before back.
struct StopSignalsHeld {
  sigset_t before;
};
void HoldStopSignals(StopSignalsHeld& held);
void ReleaseStopSignals(const StopSignalsHeld& held);

// Whether a file name (without its directory) is one of those a run keeps beside a file.
bool IsStagingName(std::string_view name);

// A new entry for `target` with its names, or nullptr when the journal is full or a name would
// not fit. Call with the stop signals held.
JournalFile* AddJournalFile(OutputJournal& journal, const char* target);

// Takes the entry's lock, waiting as long as another run holds it, then removes what a killed
// run left of the file. Gives 0, or the errno of what failed.
int TakeLock(JournalFile& file);

// Undoes all the journal records and empties it: a renamed target is put back from its second
// name, or removed when there was none to put back, unless it is no longer the file this run
// renamed there (another writer has replaced it since); temporary files and second names go,
// locks are released. Uses only calls that are safe in a signal handler.
void RollBackJournal(OutputJournal& journal);

// After a commit: removes the second names, releases the locks and empties the journal.
void CloseJournal(OutputJournal& journal);
