// A password written into a server archive's URI on the command line, hidden from other users'
// process listings (ps, /proc/PID/cmdline) as soon as the program starts.
#pragma once

// Each argument that is a server URI, or a key/value string of the client library, carrying a
// secret is copied for the program's own use
// (argv[i] then points at the copy) and the password's bytes in the original argument, the text
// that process listings show, are overwritten with '*'. Other arguments stay as they are.
// Returns false only when a copy cannot be had; the arguments are then unchanged.
bool HideArgumentPasswords(int argc, char** argv);
