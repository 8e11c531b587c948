// The password typed at the console's prompt, as a person types it into a terminal: asked for
// with "관리자 PW: ", never echoed, and the terminal's echo back afterwards.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>

#include "cli_fixture.h"

namespace {

using namespace cli_test;

// What the terminal showed until `until` appeared or the program closed it.
std::string read_until(int terminal, std::string& shown, const std::string& until) {
    char buffer[4096];
    while (shown.find(until) == std::string::npos) {
        const ssize_t n = read(terminal, buffer, sizeof buffer);
        if (n <= 0) break;
        shown.append(buffer, static_cast<std::size_t>(n));
    }
    return shown;
}

TEST(Prompt, ThePasswordTypedIsNeitherEchoedNorShownAndTheEchoComesBack) {
    ListFolder folder("홍길동,hong@example.com\n");
    printer_sim::Simulator printer(secured());
    std::vector<std::string> args{CLI_PROGRAM, "--printer", printer.address(), "--id",
                                  secret_id,   "--csv",     folder.csv()};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    int terminal = -1;
    const pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        unsetenv("SCAN_ADDRESSBOOK_PASSWORD");
        execv(argv[0], argv.data());
        _exit(127);
    }
    std::string shown;
    read_until(terminal, shown, "관리자 PW: ");
    ASSERT_NE(shown.find("관리자 PW: "), std::string::npos) << shown;
    const std::string typed = secret_pw + "\n";
    ASSERT_EQ(write(terminal, typed.data(), typed.size()), static_cast<ssize_t>(typed.size()));
    read_until(terminal, shown, "명 등록");
    struct termios after {};
    const bool read_mode = tcgetattr(terminal, &after) == 0;
    int status = 0;
    waitpid(pid, &status, 0);
    read_until(terminal, shown, "\x04");  // the rest, until the terminal closes
    close(terminal);

    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << shown;
    EXPECT_EQ(stored_names(printer), std::vector<std::string>{"홍길동"});
    EXPECT_EQ(shown.find(secret_pw), std::string::npos) << shown;
    EXPECT_EQ(shown.find(secret_id), std::string::npos) << shown;
    ASSERT_TRUE(read_mode);
    EXPECT_TRUE(after.c_lflag & ECHO);
}

}  // namespace
