// The commands that read or add records of an archive: list, show, verify, export, import, and
// migrate, which moves a folder's archive onto a server; user, the accounts; audit, the trail;
// backup, restore and restore-check; product and logger, the warehouse's facts.
// Each takes argv[first] as its first argument after the command's name and gives the exit
// code: 0, or 1 after one line on standard error (verify: after naming each problem).
#pragma once

int RunListCommand(int argc, char** argv, int first);
int RunShowCommand(int argc, char** argv, int first);
int RunVerifyCommand(int argc, char** argv, int first);
int RunExportCommand(int argc, char** argv, int first);
int RunImportCommand(int argc, char** argv, int first);
int RunMigrateCommand(int argc, char** argv, int first);
int RunBackupCommand(int argc, char** argv, int first);
int RunProductCommand(int argc, char** argv, int first);
int RunLoggerCommand(int argc, char** argv, int first);
int RunRestoreCommand(int argc, char** argv, int first);
int RunRestoreCheckCommand(int argc, char** argv, int first);
int RunUserCommand(int argc, char** argv, int first);
int RunAuditCommand(int argc, char** argv, int first);
// anchor: the chain's head anchored with a trusted time-stamp, or written out to keep apart.
int RunAnchorCommand(int argc, char** argv, int first);
