// Writes vanchart's outputs to what the user named, all or nothing. A regular file (or a name
// not yet taken) is written to a temporary file beside it and renamed over it; a symbolic link
// is followed and its target replaced; anything else that can be opened for writing (a
// character device, a FIFO) and standard output ("-", /dev/stdout, /dev/fd/N) is written in
// place, never replaced. Every destination is checked and every temporary file written before
// the first rename, and a failure after that puts back what the earlier renames replaced.
// Runs that name the same file take turns at it: each file to be replaced is locked from its
// staging to the end of the commit, the locks taken in one order by every run. What a run keeps
// beside a file while it works, and what a killed run may leave, is told in output_journal.h.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

enum class OutputWay {
  kReplaced,    // a regular file or a new one, through a temporary file and rename
  kInPlace,     // opened and written as it is
  kDescriptor,  // one of the process's own descriptors
};

struct OutputTarget {
  std::string named;  // as the user gave it, for messages
  std::string path;   // what is written: symbolic links followed
  OutputWay way;
  int descriptor;  // kDescriptor only
  bool existed;    // kReplaced: a regular file is there now
  mode_t mode;     // kReplaced: the permissions the written file gets
};

struct StagedOutput {
  OutputTarget target;
  std::string content;
  int journalIndex;  // kReplaced: its entry in the output journal; -1 otherwise
};

// Resolves and checks each named output before anything is read: a directory, an output that
// is the file `inputDescriptor` reads, two outputs naming one file (one already there, or one
// still to be made, by its directory and name), and a name of the kind vanchart keeps for its
// temporary files are refused.
bool CheckOutputs(const std::vector<std::string>& named, int inputDescriptor,
                  std::vector<OutputTarget>& targets, std::string& error);

// Takes the lock of every file to be replaced (waiting while another run holds one), then
// writes every temporary file and keeps a second name of every file a rename will replace;
// nothing the user named changes. On failure, nothing staged is left behind.
bool StageOutputs(const std::vector<OutputTarget>& targets,
                  const std::vector<std::string>& contents, std::vector<StagedOutput>& staged,
                  std::string& error);

// Renames the temporary files into place, then writes the in-place outputs, then releases the
// locks. On failure the renamed files are put back as they were, each unless another writer
// has replaced it since (an in-place output already written stays written).
bool CommitOutputs(std::vector<StagedOutput>& staged, std::string& error);

// Undoes what StageOutputs and CommitOutputs have done so far, as a failed commit does. Safe in
// a signal handler: the stop signals' handler calls it.
void RollBackOutputs();

// CheckOutputs, StageOutputs and CommitOutputs in one (no input to compare against).
bool WriteOutputs(const std::vector<std::string>& named, const std::vector<std::string>& contents,
                  std::string& error);
