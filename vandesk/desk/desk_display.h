// What the desk shows besides its lines: one status line, redrawn in place, when standard output
// is a terminal (what it waits for, how far a download is), and notices of events on standard
// error. Lines and notices first clear the status line, so the screen never mixes them.
#pragma once

// Looks once whether standard output is a terminal.
void StartDisplay();

// Shows `text` as the status line (on a terminal only).
void ShowStatus(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Clears the status line (on a terminal only).
void ClearStatus();

// One line on standard output: a logger's result. False when it could not be written.
bool PrintDeskLine(const char* text);

// One line on standard error, "vandesk: " first.
void PrintNotice(const char* format, ...) __attribute__((format(printf, 1, 2)));
