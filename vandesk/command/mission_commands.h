// The commands that act on one mission's review: reference (a reference set or changed, with a
// reason), sign (an electronic signature) and certificate (the signed copy as a PDF). Each
// takes argv[first] as its first argument after the command's name and gives the exit code: 0,
// or 1 after one line on standard error, nothing recorded.
#pragma once

int RunReferenceCommand(int argc, char** argv, int first);
int RunSignCommand(int argc, char** argv, int first);
int RunCertificateCommand(int argc, char** argv, int first);
