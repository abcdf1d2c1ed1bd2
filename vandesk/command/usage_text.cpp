// vandesk's usage text: every command and option, as vandesk(1) describes them at length.
#include "vandesk/command/usage_text.h"

// Holds the fixed texts for --help and --version as plain constants. VERSION_LINE is joined from
// two adjacent literals while compiling, so VANTOR_VERSION must be defined as a quoted string. A
// const pointer at namespace scope is private to its file by default; the extern declarations in
// the included header are what make both names visible to other files.
const char* const VERSION_LINE = "vandesk " VANTOR_VERSION;

// One string, joined from adjacent literals: each line carries its own newline, the last one
// included. Nothing here is derived from the option tables or the exit codes in the code, so a
// change there has to be made here by hand; the watch tests pin exit codes 2, 130 and 143 but do
// not read this text.
const char* const USAGE_TEXT =
    "vandesk: the returns desk; downloads every logger put into the reader, archives its\n"
    "report under a name of its own, records the mission and can start the next one.\n"
    "usage: vandesk COMMAND ARCHIVE [OPTION]... | --help | --version\n"
    "ARCHIVE is a directory (made by the first watch or import), or a PostgreSQL database\n"
    "named by its URI, postgresql://USER@HOST/DATABASE (its schema made the same way).\n"
    "\n"
    "Commands:\n"
    "  watch ARCHIVE [--name PATTERN] [--rearm PROFILE] [--once] [--timeout SECONDS]\n"
    "        [--fahrenheit] [--dump]\n"
    "      wait for a logger in the reader, download it as vanfetch does (--fahrenheit and\n"
    "      --dump as vanfetch's /F and /D), archive the report with its PDF and JSON, print\n"
    "      one line (serial, samples, minimum, maximum, MKT, excursions, file), re-arm it from\n"
    "      PROFILE, and wait until it has left the reader before taking the next; --once ends\n"
    "      after one logger; --timeout gives up a wait after SECONDS (exit 2). Default\n"
    "      PATTERN: {serial}/{serial}_{start}_{downloaded}; also {first}, {last}, {samples}\n"
    "  list ARCHIVE [--serial S] [--since DATE] [--until DATE] [--excursions] [--csv|--json]\n"
    "      the recorded missions, newest first; DATE is YYYY-MM-DD[THH:MM[:SS]], local time\n"
    "  show ARCHIVE ID\n"
    "      one record in full\n"
    "  verify ARCHIVE\n"
    "      re-hash every file, check the chain of records; names each problem (exit 1)\n"
    "  export ARCHIVE --csv FILE|-\n"
    "      one row per mission\n"
    "  import ARCHIVE REPORT...\n"
    "      archive reports that vanfetch wrote earlier, marked as imported\n"
    "\n"
    "Exit 0; 1 with one line on standard error; 2 when watch gave up waiting; 130 or 143 after\n"
    "SIGINT or SIGTERM (the logger in hand archived whole or not at all).\n";
