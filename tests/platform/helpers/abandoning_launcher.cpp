// Test helper: starts fake_browser over the DevTools pipes (one that stays when its input ends),
// prints its process id and exits at once without any clean-up, as a crash would. The browser
// must not outlive it.

#include <cstdio>
#include <cstdlib>

#include "platform/child_process.h"
#include "support/programs.h"

int main() {
    auto browser = platform::start_with_devtools_pipes(test_support::helper_program("fake_browser"),
                                                       {"--remote-debugging-pipe", "--linger"});
    std::printf("%ld", browser.process.id());
    std::fflush(stdout);
    std::_Exit(0);
}
