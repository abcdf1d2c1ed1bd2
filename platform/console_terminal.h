// The terminal under the console, for console.cpp only: its modes switched while this program
// is the terminal's foreground job, and the user's modes put back on every way out (exit, every
// signal that ends the program, a stop).
#pragma once

// Registers the restoration for exit and installs the signal handlers, then takes the terminal
// as TerminalTake does (a background job leaves it alone until it is the foreground job).
void TerminalStart();

// Switches to the console's modes (one key at a time, no echo, signals and output processing
// kept) when this program is the foreground job and they are not on yet; the modes the terminal
// had just before are the ones put back later. Never stops the program: a background job
// changes nothing.
void TerminalTake();

// Whether this program is the terminal's foreground job, so that the keys typed are its own.
bool TerminalInForeground();

// Puts the user's modes back for good (at exit); harmless when ours were never on.
void TerminalRestore();
