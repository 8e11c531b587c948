/*
 * Tests how the IPv4 addresses of installed printers are found. printer_ips_from_output is checked
 * on text alone: only lines that are a whole address survive, trimmed and kept once, in character
 * order. On POSIX, a fake lpstat script in a private PATH folder covers device URI parsing, the -v
 * argument, and failing, missing and hung programs. PrivateCups runs a real cupsd inside a
 * temporary folder so that queues added with lpadmin come back. On Windows, fake PowerShell
 * programs check that only the system copy runs, with the exact command, and that a hung one
 * yields an empty list at the time limit.
 */
#include "platform/printer_discovery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/run_captured.h"
#include "platform/temp_dir.h"
#include "support/environment.h"
#include "support/eventually.h"
#include "support/fake_powershell.h"
#include "support/programs.h"

#ifdef _WIN32
#include <windows.h>

#include <fstream>

#include "support/processes.h"
#else
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>

// posix_spawn takes the environment explicitly; cupsd gets the test's own.
extern char** environ;
#endif

namespace {

namespace fs = std::filesystem;
using Ips = std::vector<std::string>;

// What a program printed (or, for a fake lpstat, the script that prints it) and the list expected.
struct Row {
    // Printed with a failing comparison to tell which row broke.
    const char* what;
    std::string input;
    Ips expected;
};

TEST(PrinterIpsFromOutput, KeepsWholeAddressLinesOnceInCharacterOrder) {
    const std::vector<Row> rows{
        {"names left out", "printer.example\r\nRICOH-IM-C3000\r\n192.168.0.10\r\n", {"192.168.0.10"}},
        {"a group above 255 kept", "300.1.2.999\n256.256.256.256\n", {"256.256.256.256", "300.1.2.999"}},
        {"duplicates once", "10.0.0.5\r\n10.0.0.5\r\n 10.0.0.5\n", {"10.0.0.5"}},
        {"blanks trimmed",
         "  10.0.0.5 \t\r\n\xe3\x80\x80"
         "10.0.0.6\xc2\xa0\n\n   \n",
         {"10.0.0.5", "10.0.0.6"}},
        {"character order, not numeric",
         "10.0.0.2\n10.0.0.10\n9.1.1.1\n",
         {"10.0.0.10", "10.0.0.2", "9.1.1.1"}},
        {"error text dropped",
         "Get-PrinterPort : \xec\x95\xa1\xec\x84\xb8\xec\x8a\xa4\xea\xb0\x80 "
         "\xea\xb1\xb0\xeb\xb6\x80\xeb\x90\x98\xec"
         "\x97\x88\xec\x8a\xb5\xeb\x8b\x88\xeb\x8b\xa4.\r\n    + CategoryInfo : 10.0.0.9\r\n10.0.0.7 "
         "(offline)\r\n"
         "1.2.3\r\n1.2.3.4.5\r\n1234.1.1.1\r\na1.2.3.4\r\n10.0.0.8\r\n",
         {"10.0.0.8"}},
        {"invalid UTF-8 dropped",
         "\xff"
         "10.1.1.1\xc0\xaf\n\xea\xb1 10.1.1.2\n\xed\xa0\x80\n",
         {"10.1.1.1", "10.1.1.2"}},
        {"nothing", "", {}},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(platform::printer_ips_from_output(row.input), row.expected) << row.what;
    }
}

#ifndef _WIN32

// A fake lpstat in a folder of the test's own, the only folder on PATH.
class FakeLpstat : public testing::Test {
protected:
    // Members are built in declaration order, so bin exists before path reads its folder.
    platform::TempDir bin{"fake-lpstat-"};
    test_support::ScopedEnv path{"PATH", bin.path().string()};
};

// The hosts that survive come from socket, ipp, ipps, lpd, http and https URIs, including one with
// user info and one on a localised line. A host name, an address only in a USB query, an smb share
// and an IPv6 host give nothing, and the address on standard error is ignored.
const std::string device_lines = R"(printf '%s\n' \
  'device for Office: socket://10.20.30.40:9100' \
  'device for Color: ipp://10.20.30.5/ipp/print' \
  'device for Secure: ipps://10.20.30.5:631/ipp/print' \
  'device for Old: lpd://10.20.30.41/queue' \
  'device for Web: http://10.20.30.42:631/printers/x' \
  'device for Webs: https://scan@10.20.30.43/printers/x' \
  'device for Named: socket://printer.example:9100' \
  'device for Usb: usb://Ricoh/IM%20C3000?serial=10.20.30.60' \
  'device for Share: smb://10.20.30.50/printer' \
  'device for V6: ipp://[fe80::1]/ipp' \
  'Local의 장치: socket://10.20.30.44:9100'
echo 'lpstat: 10.20.30.99 응답 없음' >&2
)";

TEST_F(FakeLpstat, ReadsTheHostsOfTheQueuesDeviceUris) {
    const std::vector<Row> rows{
        {"every network kind, localised lines, error text",
         device_lines,
         {"10.20.30.40", "10.20.30.41", "10.20.30.42", "10.20.30.43", "10.20.30.44", "10.20.30.5"}},
        {"a non-zero exit gives nothing", device_lines + "exit 1\n", {}},
        {"no queues", "echo 'lpstat: No destinations added.' >&2\n", {}},
    };
    for (const auto& row : rows) {
        // The same script is overwritten for each row.
        test_support::write_script(bin.path(), "lpstat", row.input);
        EXPECT_EQ(platform::get_installed_printer_ips(), row.expected) << row.what;
    }
}

// Hung, it does not keep the window from appearing: the list is empty once the limit has passed.
TEST_F(FakeLpstat, AnLpstatThatHangsGivesTheEmptyListAtTheTimeLimit) {
    // One device line is printed before the hang; the empty expected list shows that such partial
    // output is not used.
    test_support::write_script(bin.path(), "lpstat",
                               "echo 'device for Q: socket://10.9.9.9:9100'\n/bin/sleep 600\n");
    EXPECT_EQ(platform::get_installed_printer_ips_within(std::chrono::milliseconds(1000)), Ips{});
}

// PATH holds only the empty bin folder, so no lpstat can be found.
TEST_F(FakeLpstat, NoLpstatGivesTheEmptyList) { EXPECT_EQ(platform::get_installed_printer_ips(), Ips{}); }

TEST_F(FakeLpstat, LpstatIsAskedForDeviceUris) {
    // Answers only to the arguments that list device URIs.
    test_support::write_script(bin.path(), "lpstat",
                               "[ \"$#\" = 1 ] && [ \"$1\" = -v ] || exit 2\n"
                               "echo 'device for Q: socket://10.9.9.9:9100'\n");
    EXPECT_EQ(platform::get_installed_printer_ips(), Ips{"10.9.9.9"});
}

// A scheduler of our own: its configuration, spool and socket live in a private folder, so the
// machine's own CUPS, if any, is never touched.
class PrivateCups {
public:
    // Every folder cupsd writes to is created under root_ before the configuration files that name
    // them.
    PrivateCups() : root_("private-cups-") {
        const fs::path r = root_.path();
        for (const char* d : {"etc", "spool", "spool/tmp", "cache", "state", "log"})
            fs::create_directories(r / d);
        socket_ = (r / "cups.sock").string();
        // The scheduler listens only on the Unix socket in its folder, with browsing and the web
        // interface off.
        std::ofstream(r / "etc/cupsd.conf") << "Listen " << socket_ << "\n"
                                            << "Browsing No\nBrowseLocalProtocols none\nWebInterface No\n"
                                            << "LogLevel warn\nDefaultAuthType None\n";
        // All server paths point into root_; only the filters and data files come from the system
        // installation.
        std::ofstream(r / "etc/cups-files.conf")
            << "ServerRoot " << (r / "etc").string() << "\nRequestRoot " << (r / "spool").string()
            << "\nTempDir " << (r / "spool/tmp").string() << "\nCacheDir " << (r / "cache").string()
            << "\nStateDir " << (r / "state").string() << "\nErrorLog " << (r / "log/error_log").string()
            << "\nAccessLog " << (r / "log/access_log").string() << "\nPageLog "
            << (r / "log/page_log").string()
            << "\nServerBin /usr/lib/cups\nDataDir /usr/share/cups\nSystemGroup root\n";
    }
    // The destructor signals and reaps pid_, so a copy would do that a second time.
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;
    // waitpid after SIGTERM reaps cupsd, so the test leaves no zombie behind.
    ~PrivateCups() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

    const std::string& socket() const { return socket_; }
    std::string error_log() const {
        std::ifstream in(root_.path() / "log/error_log");
        return {std::istreambuf_iterator<char>(in), {}};
    }

    // Starts cupsd in the foreground and waits until it answers; false with the reason otherwise.
    bool start(std::string& why_not) {
        const std::string conf = (root_.path() / "etc/cupsd.conf").string();
        const std::string files = (root_.path() / "etc/cups-files.conf").string();
        // -f keeps cupsd in the foreground, so the spawned pid is the scheduler itself and can be
        // waited on.
        std::vector<std::string> storage{"/usr/sbin/cupsd", "-f", "-c", conf, "-s", files};
        std::vector<char*> argv;
        for (auto& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        if (posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            // Reset so that the destructor sends no signal.
            pid_ = -1;
            why_not = "cupsd could not be started";
            return false;
        }
        bool exited = false;
        // Polls every 50 ms for up to 10 s, stopping early once cupsd has exited or accepts a
        // connection.
        const bool answers = test_support::eventually(
            [&] {
                int status = 0;
                // WNOHANG makes this only a check; a successful call also reaps the process.
                exited = waitpid(pid_, &status, WNOHANG) == pid_;
                return exited || accepts_connections();
            },
            std::chrono::seconds(10), std::chrono::milliseconds(50));
        if (exited) {
            // The process is already reaped, so the destructor must not signal that pid.
            pid_ = -1;
            why_not = "cupsd exited at once: " + error_log();
            return false;
        }
        if (!answers) why_not = "cupsd did not answer on " + socket_;
        return answers;
    }

private:
    // A successful connect to the socket means cupsd is listening.
    bool accepts_connections() const {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // At most the size of sun_path minus one byte is copied, so the zeroed last byte ends the
        // path.
        socket_.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return ok;
    }

    platform::TempDir root_;
    std::string socket_;
    // -1 whenever there is no process for the destructor to end.
    pid_t pid_ = -1;
};

// The real CUPS: two queues added with lpadmin come back as their addresses. The queues are never
// printed to, so nothing is ever sent to the made-up addresses.
TEST(CupsQueues, AddedQueuesComeBackAsTheirAddresses) {
    if (geteuid() != 0) GTEST_SKIP() << "starting a private cupsd needs root";
    if (!fs::exists("/usr/sbin/cupsd") || !fs::exists("/usr/sbin/lpadmin") ||
        !fs::exists("/usr/bin/lpstat")) {
        GTEST_SKIP() << "CUPS is not installed (Debian packages cups, cups-client)";
    }
    PrivateCups cups;
    std::string why_not;
    // An environment where cupsd cannot run skips the test instead of failing it.
    if (!cups.start(why_not)) GTEST_SKIP() << "CUPS cannot start here: " << why_not;
    // lpadmin and the discovery's lpstat reach the private scheduler through this socket, not the
    // machine's own.
    test_support::ScopedEnv server("CUPS_SERVER", cups.socket());

    for (const auto& [name, uri] :
         {std::pair{"Q1", "socket://10.1.2.3:9100"}, {"Q2", "lpd://10.1.2.10/queue"}}) {
        // -E enables the queue and -v sets its device URI, which the discovery then reads back.
        const auto added = platform::run_captured("/usr/sbin/lpadmin", {"-p", name, "-E", "-v", uri});
        ASSERT_TRUE(added);
        ASSERT_EQ(added->exit_status, 0) << added->output << cups.error_log();
    }
    EXPECT_EQ(platform::get_installed_printer_ips(), (Ips{"10.1.2.10", "10.1.2.3"}));
}

#else  // _WIN32

// PowerShell only from the system folder: fakes in the current folder and on PATH never run.
TEST(SystemPowerShell, APlantedPowerShellIsNeverRun) {
    platform::TempDir planted("planted-powershell-");
    // The planted fake is both in the current folder and the only folder on PATH, covering both
    // ways a name lookup could find it.
    test_support::install_fake(planted.path(), "powershell");
    test_support::ScopedEnv path("PATH", test_support::utf8(planted.path()));
    wchar_t old_dir[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, old_dir);
    ASSERT_TRUE(SetCurrentDirectoryW(planted.path().c_str()));
    const Ips found = platform::get_installed_printer_ips();
    // Restored before the checks, so a failing expectation does not leave the process in the
    // planted folder.
    SetCurrentDirectoryW(old_dir);
    // Whatever the real system answers, the planted fake's addresses are not in it.
    for (const auto& ip : found) EXPECT_TRUE(ip != "10.0.0.2" && ip != "10.0.0.10") << ip;
}

// The fake answers only to exactly the discovery's command line.
TEST(SystemPowerShell, RunsTheSystemPowerShellWithTheDiscoveryCommand) {
    if (!test_support::running_under_wine())
        GTEST_SKIP() << "replaces the system PowerShell: only under Wine";
    const test_support::FakeSystemPowerShell fake;
    EXPECT_EQ(platform::get_installed_printer_ips(), (Ips{"10.0.0.10", "10.0.0.2", "300.1.2.3"}));
}

// Hung (a policy, a stuck spooler), it does not keep the window from appearing: the list is empty
// once the limit has passed, and PowerShell's own children end with it.
TEST(SystemPowerShell, APowerShellThatHangsGivesTheEmptyListAtTheTimeLimit) {
    if (!test_support::running_under_wine())
        GTEST_SKIP() << "replaces the system PowerShell: only under Wine";
    platform::TempDir scratch("hung-powershell-");
    const fs::path pid_file = scratch.path() / "child.pid";
    // With this set, the fake starts a sleeping copy of itself that shares its output handles,
    // writes that copy's id to pid_file, and never ends.
    test_support::ScopedEnv hangs("FAKE_POWERSHELL_HANGS", test_support::utf8(pid_file));
    const test_support::FakeSystemPowerShell fake;
    EXPECT_EQ(platform::get_installed_printer_ips_within(std::chrono::milliseconds(1500)), Ips{});
    long child = 0;
    ASSERT_TRUE(std::ifstream(pid_file) >> child) << "the fake never started its child";
    // Checked immediately, without waiting, so the discovery has already ended PowerShell's own
    // child by the time it returns.
    EXPECT_FALSE(test_support::process_is_running(child));
}

#endif

}  // namespace
