// LeakSanitizer's suppressions for programs that draw: fontconfig keeps its configuration and
// font caches for the life of the process and frees them only in FcFini, which nothing calls
// before a program ends. Linked only into sanitizer builds; the tally of suppressed leaks is
// not printed, so that standard error stays as the program wrote it.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options() {
  return "print_suppressions=0";
}
