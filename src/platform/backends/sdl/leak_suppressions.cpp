// The one leak that the sanitizer build forgives.  This file is compiled into each program
// of that build that links the SDL backend, where the leak checker asks for it at exit, so
// that a plain run of the game checks for leaks just as its tests do.
//
// libdbus: SDL's video start-up opens a connection to the session bus, and a buffer of it
// (about a kilobyte) is still held when SDL_Quit is done.  The leak's stack ends inside
// libdbus, which keeps no frame pointers, so the library is all that can be named.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\n";
}

// Forgiven quietly: standard error carries the game's own report and nothing after it
// (LSAN_OPTIONS=print_suppressions=1 shows the table again).
extern "C" const char* __lsan_default_options() {
    return "print_suppressions=0";
}
