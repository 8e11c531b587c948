/*
 * Takes the arguments from the UTF-16 command line and converts each to UTF-8, skipping the
 * program name; if Windows cannot split it, argv's narrow strings are copied as given.
 */
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "platform/program_arguments.h"
#include "platform/win_text.h"

namespace platform {

std::vector<std::string> program_arguments(int argc, char** argv) {
    int count = 0;
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        return args;
    }
    std::vector<std::string> args;
    for (int i = 1; i < count; ++i) args.push_back(win::narrow(wide[i]));
    LocalFree(wide);
    return args;
}

}  // namespace platform
