#include "standard_streams.h"

#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>
#endif

namespace platform::os {

#if defined(_WIN32)

namespace {

bool given(DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

bool errorSeen = true;

}  // namespace

void openClosedStandardStreams() {
    // A program of the window subsystem started from a console is given none of the
    // console's streams (only those redirected to files or pipes): it joins that console,
    // so that what it writes is seen where it was started.
    const bool output = given(STD_OUTPUT_HANDLE);
    const bool error = given(STD_ERROR_HANDLE);
    errorSeen = error;
    if ((!output || !error) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        if (!output) std::freopen("CONOUT$", "w", stdout);
        if (!error) errorSeen = std::freopen("CONOUT$", "w", stderr) != nullptr;
    }
    // The C runtime's text mode would write each line break as two bytes.
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

bool standardErrorReachesSomething() {
    return errorSeen;
}

#else

void openClosedStandardStreams() {
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number, so this one: those below it are open by now.
        const int opened = open("/dev/null", O_RDWR);
        if (opened >= 0 && opened != stream) {
            dup2(opened, stream);
            close(opened);
        }
    }
}

bool standardErrorReachesSomething() {
    return true;
}

#endif

}  // namespace platform::os
