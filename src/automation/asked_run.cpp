#include "automation/asked_run.h"

#include <exception>

#include "automation/run_narration.h"
#include "common/secrets.h"

namespace automation {

namespace {

// The password is wiped on every way out, a failure that passes on included.
class WipedAtEnd {
public:
    explicit WipedAtEnd(std::string& secret) : secret_(secret) {}
    WipedAtEnd(const WipedAtEnd&) = delete;
    WipedAtEnd& operator=(const WipedAtEnd&) = delete;
    ~WipedAtEnd() { common::wipe(secret_); }

private:
    std::string& secret_;
};

}  // namespace

AskedRun run_as_asked(RunRequest& request, common::UILogger& log, const Engine& engine) {
    const WipedAtEnd wiped(request.admin_pw);
    log_run_start(request, log);
    try {
        return {.report = engine(request, log)};
    } catch (const std::exception& e) {
        log.log(error_line(e.what()));
        return {.not_started = e.what()};
    }
}

}  // namespace automation
