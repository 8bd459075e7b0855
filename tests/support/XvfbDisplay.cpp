/*
 * Gives the process a private X server: the constructor starts Xvfb on an unused display number,
 * waits for its socket and points DISPLAY at it, and the destructor stops and reaps it. pid_ is
 * set only once the socket exists, so callers have to ask Running(), which stays false where Xvfb
 * is not installed.
 */
#include "tests/support/XvfbDisplay.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace render_test {

XvfbDisplay::XvfbDisplay() {
    const char* paths[] = {"/usr/bin/Xvfb", "/usr/local/bin/Xvfb"};
    std::string exe;
    // There is no break, so when both exist the later path, under /usr/local, wins.
    for (const char* p : paths) {
        if (std::filesystem::exists(p))
            exe = p;
    }
    if (exe.empty())
        return;
    for (int attempt = 0; attempt < 20 && pid_ <= 0; ++attempt) {
        // Stays within 200 to 899 and spreads parallel test processes apart: process id 1000 gives
        // 7000 % 700 = 0, so display 200, then 213 on the second attempt.
        const int number = 200 + (static_cast<int>(::getpid()) * 7 + attempt * 13) % 700;
        std::string socket = "/tmp/.X11-unix/X";
        socket += std::to_string(number);
        if (std::filesystem::exists(socket))
            continue;
        std::string display = ":";
        display += std::to_string(number);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(exe.c_str(), exe.c_str(), display.c_str(), "-screen", "0", "1280x2600x24",
                    "-nolisten", "tcp", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // At most 100 waits of 50 ms, about 5 s an attempt.
        for (int i = 0; i < 100 && !std::filesystem::exists(socket); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            int status = 0;
            if (::waitpid(child, &status, WNOHANG) == child)
                break;  // it gave up
        }
        if (std::filesystem::exists(socket)) {
            pid_ = child;
            ::setenv("DISPLAY", display.c_str(), 1);
            // No sound card behind a virtual display; the mixer still runs.
            ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        } else {
            ::kill(child, SIGTERM);
            ::waitpid(child, nullptr, 0);
        }
    }
}
XvfbDisplay::~XvfbDisplay() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        ::waitpid(pid_, nullptr, 0);
    }
}

}  // namespace render_test
