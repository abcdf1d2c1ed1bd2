// The strandsim command table and the help text: every command with its usage, and the rules
// by which the simulated logger lives.
#include <cstdio>

#include "sim/strandsim/cli.h"

namespace sim {

// Ties each command name to its usage line, its help text and the handler that carries it out, and
// prints the complete help from the same rows. PrintHelp writes an introduction, then walks the
// table in order, then adds the rules of the simulated logger, so a new row appears in the help
// without further work. Help texts separate their lines with a newline but do not end in one,
// because PrintHelp supplies the indentation and the last line end. The wording is plain text: a
// change in a handler's arguments or limits has to be made here by hand as well.
const Command COMMANDS[] = {
    {"load", "load [--demo] [--force]",
     "create the bench with one logger, in the reader: no mission, clock at the PC's time,\n"
     "realtime timing; --demo: a mission started three days ago, 10-minute samples, alarms on\n"
     "both sides; --force replaces a bench; says in one line what it made and where",
     CommandLoad},
    {"unload", "unload", "remove the bench", CommandUnload},
    {"logger", "logger add [--serial HEX16] [--demo KIND] | logger list",
     "add: a new logger to the tray, off the bus, its serial printed (by default the first of\n"
     "9E000000053A6B21, 9E000000053A6C21, ... that the tray has not); KIND is the mission it\n"
     "comes back with: clean (two days, no alarm), excursions (the mission of load --demo),\n"
     "rolled-over (more samples than the log holds), delayed (started, its first sample not yet\n"
     "due) or new (never started, as without --demo). list: one line a logger, SERIAL PLACE\n"
     "STATE [DETAIL]: PLACE on-bus, detached (in the reader, no presence) or off-bus; STATE\n"
     "never-started, waiting, in-progress, ended, cleared or no-mission",
     CommandLogger},
    {"insert", "insert SERIAL",
     "put that logger of the tray in the reader, on the bus (attached), taking out the one there",
     CommandInsert},
    {"remove", "remove",
     "take the logger out of the reader: the bus is empty and a device search finds nothing",
     CommandRemove},
    {"show", "show",
     "the tray; identity, clock, mission and temperature of the logger in the reader; timing,\n"
     "faults, slots, in words",
     CommandShow},
    {"peek", "peek ADDR COUNT", "logger memory as hex, 16 bytes a line (\"0200: 00 30 12 ...\")",
     CommandPeek},
    {"poke", "poke ADDR HEX...",
     "write logger memory directly, any address 0x0000-0x17FF (register page included), with\n"
     "no side effect: no mission starts and nothing is locked",
     CommandPoke},
    {"clock", "clock run | stop | set 'YYYY-MM-DD HH:MM:SS'",
     "stop: the clock does not advance and no sample is taken, the pages read back exactly as\n"
     "stored; run: it goes on from the time it shows; set: the logger's clock, in local time",
     CommandClock},
    {"advance", "advance DURATION",
     "(30s, 90m, 12h, 3d) let the logger live that long at once, its clock moving ahead of the\n"
     "PC's by as much; works on a stopped clock too",
     CommandAdvance},
    {"serial", "serial HEX16",
     "the identity as the tools print it: last byte first, family code last\n"
     "(e.g. 9E000000053A6B21)",
     CommandSerial},
    {"attach", "attach", "put the logger in the reader back on the bus", CommandAttach},
    {"detach", "detach",
     "take it off, left in the reader (a detached logger answers nothing: no presence)",
     CommandDetach},
    {"timing", "timing realtime | instant",
     "realtime: each driver call takes its modelled wire time (65 us a bit, 1 ms a reset);\n"
     "instant: no waiting (for tests)",
     CommandTiming},
    {"temperature", "temperature MODEL...",
     "constant C | wave MEAN AMPLITUDE [SEED]: a daily sine, lowest at 04:00 and highest at\n"
     "16:00 of the logger's clock, plus up to 0.5 C of noise drawn from SEED and the sample's\n"
     "time, so the same bench always gives the same samples",
     CommandTemperature},
    {"slot", "slot NN main|sub|empty|id TEXT|length N",
     "NN is 60 to 66 (hex); id: a foreign ID text, length: an ID block with that length byte;\n"
     "neither answers a call. Default: 60 main, 61 sub, the rest empty",
     CommandSlot},
    {"port", "port CH CL | port fail",
     "what the default-port function (0x0E05) answers: CH port number, CL port type (default\n"
     "1 1), or carry set",
     CommandPort},
    {"fault",
     "fault short N | crc PAGE [N] | absent N | readpage CODE [N] | noclear N | scratch N | nocopy "
     "N | clear",
     "faults count down as they strike and stay in the bench across processes. short: the next\n"
     "N setup or access calls show the short indication; crc: the next N times PAGE is streamed\n"
     "its CRC is wrong (up to 64 pages at once, each with its own count; N of 0 mends PAGE);\n"
     "absent: the next N resets find no logger (it stays silent until the next reset);\n"
     "readpage: function 0x0D03 fails N times with error CODE; noclear: the next N enabled\n"
     "clear commands leave the memory as it is; scratch: the next N scratchpad read-backs carry\n"
     "their first data byte wrong; nocopy: the next N copies that match their authorization\n"
     "are neither carried out nor confirmed; clear: no faults",
     CommandFault},
    {"stats", "stats [reset]",
     "the modelled bus figures since the last reset, one \"name: value\" a line (a tool adds\n"
     "its own when it ends): resets, bytes, searches, wire_us, block exchanges, read streams\n"
     "by where they start, pages streamed, page reads, scratchpad writes, reads and copies,\n"
     "clears; then bytes, resets and wire time of each call booked by what it carried\n"
     "(search, status, alarm, histogram, log, scratchpad, clear, other)",
     CommandStats},
};

// The count has to be taken here, where the initializer fixes the array's size: cli.h declares
// COMMANDS without a bound, so sizeof cannot be applied to it in a file that sees only the header.
// It follows the table when rows are added or removed.
const size_t COMMAND_COUNT = sizeof COMMANDS / sizeof COMMANDS[0];

namespace {

// One long string of adjacent literals, with its own indentation and line ends, unlike the command
// help. Its figures are typed in, not taken from constants, so they must be kept in step with the
// simulation by hand. Worked through: 20 C is raw 2 * (20 + 40) = 120, which falls in histogram
// bin 120 / 4 = 30. With roll-over, sample 2048 goes to log index 2047 and sample 2049 to index 0,
// over the oldest one. The counter limit 16777215 is the largest 24-bit value, 2^24 - 1.
const char LOGGER_RULES[] =
    "The logger's rules:\n"
    "  clock      runs from the bytes at 0x200-0x206 (BCD, 12- or 24-hour form kept as written,\n"
    "             weekday recomputed) whenever the bench is touched; time passes lazily from the\n"
    "             PC's clock, so the same bench read twice at the same moment gives the same "
    "bytes;\n"
    "             the century bit (0x205 bit 7) toggles as a century passes, so after 2099 the\n"
    "             clock reads 1900 again\n"
    "  mission    writing a non-zero sample rate (0x20D) through a scratchpad copy starts one:\n"
    "             status bit 5 set, bit 6 cleared, the mission record (time stamp, mission\n"
    "             samples, alarms, histogram, log) emptied; the first sample is taken the start\n"
    "             delay (minutes) after the write, at once for a delay of 0, then one every rate\n"
    "             minutes; the first sample records the time stamp (minutes to year, the hours\n"
    "             in the clock's form)\n"
    "  locks      copies take 0x000-0x214, but the sample rate only while no mission is in\n"
    "             progress; status bit 5 is the logger's own; 0x215 and above are read-only\n"
    "  samples    a raw byte (raw / 2 - 40 C, rounded, held to 0-255) goes to log index\n"
    "             (sample number - 1) mod 2048; without roll-over (control bit 3 clear) the log\n"
    "             keeps the first 2048 and the mission goes on counting; mission and device\n"
    "             counters are 24 bits and the mission ends when its counter reaches 16777215\n"
    "  histogram  bin raw / 4, 16-bit counts that stop at 65535\n"
    "  alarms     a sample strictly below the low threshold (0x20B) is a low alarm, strictly\n"
    "             above the high one (0x20C) a high alarm; consecutive alarm samples make one\n"
    "             period (begin = its first sample's number, the mission's first being 1); a\n"
    "             duration stops at 255 while the period goes on; a side keeps its first 12\n"
    "  clear      0x3C clears only when control bit 6 is set: the mission ends, the time stamp,\n"
    "             mission samples, alarms, histogram and log are zeroed, status bit 6 is set\n"
    "             and control bit 6 cleared; clock, settings and device samples are kept\n"
    "  scratchpad 0x0F TA1 TA2 data: data from offset TA1 AND 0x1F, bytes past 31 lost, E/S =\n"
    "             offset of the last byte; 0xAA sends TA1 TA2 E/S and the data up to E/S, then\n"
    "             0xFF; 0x55 TA1 TA2 E/S copies only when all three match, then reads 0xAA\n"
    "  reading    0xA5 with the address streams to the end of memory, each page followed by the\n"
    "             one's complement of its CRC16 (low byte first; the first covers command and\n"
    "             address); a byte where the logger sends nothing reads 0xFF\n"
    "  drivers    main \"ZARNF bench main driver 3.20\", sub \"VYRF01 bench serial driver 3.20\";\n"
    "             sub-driver errors: 1 unknown function, 2 ES:BX names no lent memory, 3 no\n"
    "             presence, 4 page CRC wrong, 5 no default port\n";

}  // namespace

// Writes everything to standard output and needs no bench, lock or Cli, so help works before a
// bench has been created. The introduction is itself the printf format and has no arguments: a
// percent sign added to it must be doubled, while the table's texts and LOGGER_RULES go out as
// data and may hold one as it is.
void PrintHelp() {
  std::printf(
      "strandsim: the simulated bench for vanstart and vanfetch (drivers, bus, reader, loggers).\n"
      "usage: strandsim [--bench DIR] COMMAND ... | --help | --version\n"
      "The bench is the directory DIR, else $STRAND_BENCH, else\n"
      "${XDG_STATE_HOME:-$HOME/.local/state}/strandsim. Numbers read as C's strtol with base 0\n"
      "(0x200 or 512); HEX bytes may stand apart or run together. Exit 0, or 1 with one line on\n"
      "standard error. The directory holds \"state\", the whole bench as text (each logger's\n"
      "memory as lines \"m 0200: 00 30 12 ...\"), replaced whole on every change through a\n"
      "temporary file of its own, and \"lock\". The bench is one tool's at a time, from its\n"
      "first search for the logger to its end; a bench that can no longer be read or keep a\n"
      "change ends the tool that meets it with one line on standard error and exit code 1.\n"
      "The bench holds a tray of up to 16 loggers, each with its own identity, memory, clock,\n"
      "temperature and faults, all living on as time passes; at most one is in the reader, on\n"
      "the bus, as in a real reader. The commands on \"the logger\" act on that one, and fail\n"
      "while the reader is empty. The tools select the logger by its identity: one put in the\n"
      "reader during a download does not answer to the first one's, and takes no part in an\n"
      "exchange begun before it was put there.\n"
      "\nCommands:\n");
  // Rows come out in table order, so the order of COMMANDS is also the order a user reads them in.
  for (size_t i = 0; i < COMMAND_COUNT; ++i) {
    std::printf("  %s\n", COMMANDS[i].usage);
    const char* help = COMMANDS[i].help;
    // Indents the first help line, which has no newline before it to trigger the indentation
    // inside the loop. Six spaces set the help four columns deeper than its usage line.
    std::printf("      ");
    // The text is copied character by character so that the indentation can be slipped in after
    // each line break: "a\nb" comes out as two lines, both starting in the seventh column.
    for (const char* c = help; *c; ++c) {
      std::putchar(*c);
      // The indentation follows the newline at once, whether or not more text comes. A help text
      // that ended in a newline would therefore leave a line of six blanks before the next
      // command.
      if (*c == '\n') std::printf("      ");
    }
    // Ends the last help line, which carries no newline of its own.
    std::printf("\n");
  }
  // The leading newline sets the rules off from the last command by an empty line; the rules end
  // with their own newline, so none is added after them.
  std::printf("\n%s", LOGGER_RULES);
}

}  // namespace sim
