// Leak checking stays on for the desktop backend's tests; only fontconfig's process-wide cache,
// which Qt fills once and never frees, is excused (LeakSanitizer reads this hook at exit).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
