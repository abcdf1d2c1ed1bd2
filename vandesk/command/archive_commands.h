// The commands that read or add records of an archive: list, show, verify, export, import, and
// migrate, which moves a folder's archive onto a server; user, the accounts; audit, the trail.
// Each takes argv[first] as its first argument after the command's name and gives the exit
// code: 0, or 1 after one line on standard error (verify: after naming each problem).
#pragma once

int RunListCommand(int argc, char** argv, int first);
int RunShowCommand(int argc, char** argv, int first);
int RunVerifyCommand(int argc, char** argv, int first);
int RunExportCommand(int argc, char** argv, int first);
int RunImportCommand(int argc, char** argv, int first);
int RunMigrateCommand(int argc, char** argv, int first);
int RunUserCommand(int argc, char** argv, int first);
int RunAuditCommand(int argc, char** argv, int first);
