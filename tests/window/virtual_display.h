// A virtual X server of the test's own, started on a free display number and stopped by
// its process id when the test suite ends.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

class VirtualDisplay {
  public:
    // Starts Xvfb with a screen of the given geometry ("2048x1536x24"); false when there
    // is no Xvfb or it does not come up.
    bool start(const char* geometry) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ == 0) {
            // Dies with the test, however the test ends, and keeps off its output, which
            // the test runner waits to see closed.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int nothing = open("/dev/null", O_RDWR);
            dup2(nothing, STDOUT_FILENO);
            dup2(nothing, STDERR_FILENO);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: by default the server starts afresh whenever its last client
            // leaves, and a client connecting meanwhile is turned away.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-screen", "0", geometry,
                   "-nolisten", "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (pid_ > 0 && poll(&readable, 1, 10'000) == 1 && read(fds[0], &c, 1) == 1 &&
               c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        setenv("DISPLAY", (":" + number).c_str(), 1);
        return true;
    }

    void stop() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

    ~VirtualDisplay() { stop(); }

    pid_t pid() const { return pid_; }

  private:
    pid_t pid_ = -1;
};
