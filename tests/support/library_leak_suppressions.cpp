// PLplot 5.15 keeps a few small blocks (device names, file names, the
// driver modules loaded through libltdl) after plend, and Xlib some of its
// own; LeakSanitizer would fail every test that draws with the real
// library. Only these libraries are excused.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libplplot.so\n"
         "leak:libltdl.so\n"
         "leak:libX11.so\n";
}
