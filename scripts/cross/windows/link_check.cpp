// Built for Windows, never run: it links the public faces of the core, and with them every part
// of the browser layer and the registration run, so a definition missing from the Windows build
// (a POSIX-only function, a system library not linked) fails here rather than on a Windows PC.

#include "automation/registration.h"
#include "common/ui_logger.h"

int main(int argc, char**) {
    if (argc < 0) {  // never true, but the compiler must keep the call
        common::UILogger log;
        automation::run_register("127.0.0.1", "admin", "", {}, false, log);
    }
    return automation::find_system_browser() ? 0 : 1;
}
