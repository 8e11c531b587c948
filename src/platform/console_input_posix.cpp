#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "platform/console_input.h"

namespace platform {

namespace {

// For the signal that ends the program while the echo is off: the terminal is the shell's too.
struct termios shown {};

void restore_and_end(int signal_number) {
    tcsetattr(STDIN_FILENO, TCSANOW, &shown);
    ::signal(signal_number, SIG_DFL);
    ::raise(signal_number);
}

}  // namespace

bool stdin_is_console() { return isatty(STDIN_FILENO) == 1; }

std::optional<std::string> read_hidden_line(const std::string& prompt) {
    if (tcgetattr(STDIN_FILENO, &shown) != 0) return std::nullopt;
    struct sigaction restoring {};
    restoring.sa_handler = restore_and_end;
    struct sigaction old_int {
    }, old_term{};
    sigaction(SIGINT, &restoring, &old_int);
    sigaction(SIGTERM, &restoring, &old_term);
    struct termios hidden = shown;
    hidden.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    hidden.c_lflag |= ECHONL;
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &hidden);
    // Asked only once the echo is off: what is typed as soon as the prompt shows is neither
    // echoed nor thrown away by the flush.
    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);

    std::optional<std::string> line = read_line(stdin);

    tcsetattr(STDIN_FILENO, TCSAFLUSH, &shown);
    sigaction(SIGINT, &old_int, nullptr);
    sigaction(SIGTERM, &old_term, nullptr);
    if (!line) std::fputc('\n', stderr);
    return line;
}

std::optional<std::string> environment_variable(const char* name) {
    if (const char* value = std::getenv(name)) return std::string(value);
    return std::nullopt;
}

void remove_environment_variable(const char* name) {
    // The value's bytes first: unsetenv drops the entry but leaves the string where it was.
    if (char* value = std::getenv(name)) {
        for (volatile char* c = value; *c != '\0'; ++c) *c = '\0';
    }
    unsetenv(name);
}

}  // namespace platform
