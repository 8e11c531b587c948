// What an HTTPS printer costs over an HTTP one: a check ("연결 확인": open the page, log in, open
// the address book, log out) against the in-process simulator, served over HTTP, over HTTPS the
// first time (the browser refuses the certificate, it is looked at in a throwaway context and
// trusted, and a browser launched again with its pin logs in) and over HTTPS on a later run (the
// pin from the start). Prints each way's median of N checks and what HTTPS adds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "automation/engine.h"
#include "automation/printer_url.h"
#include "platform/certificate.h"
#include "printer_sim/printer_sim.h"

namespace {

using Clock = std::chrono::steady_clock;

enum class Way { http, https_first, https_later };

double check_seconds(Way way) {
    printer_sim::Model model;
    model.https = way != Way::http;
    const printer_sim::Simulator printer(model);
    automation::RunRequest request{.printers = {printer.address()}, .headful = false, .check = true};
    request.admin_id = "admin";
    if (way != Way::http) {
        const platform::CertificateFacts certificate = *platform::read_certificate(printer.certificate_der());
        if (way == Way::https_first) {
            request.certificates.this_run = {certificate.fingerprint};
        } else {
            request.certificates.confirmed = {{automation::printer_key(printer.address()),
                                               certificate.fingerprint, certificate.public_key_pin}};
        }
    }
    // The run log goes to standard output, as always; the figures come after it.
    common::UILogger log;
    const auto started = Clock::now();
    const automation::RunReport report = automation::carry_out(request, log);
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (report.printers.at(0).result != automation::PrinterResult::completed) {
        std::fprintf(stderr, "check failed: %s\n", report.printers[0].failure.c_str());
        std::exit(1);
    }
    return seconds;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    std::vector<double> http, first, later;
    for (int i = 0; i < runs; ++i) {
        http.push_back(check_seconds(Way::http));
        first.push_back(check_seconds(Way::https_first));
        later.push_back(check_seconds(Way::https_later));
    }
    const double base = median(http);
    std::printf("check, median of %d      seconds   over HTTP\n", runs);
    std::printf("HTTP                      %7.2f\n", base);
    std::printf("HTTPS, first run          %7.2f   %+6.2f\n", median(first), median(first) - base);
    std::printf("HTTPS, later run (pinned) %7.2f   %+6.2f\n", median(later), median(later) - base);
    return 0;
}
