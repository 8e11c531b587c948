// The staff list as it comes from outside (user_list/csv_file.h: a CSV or text file, UTF-8 or
// CP949), and the receipt (user_list/receipt.h) read back as a list: the names and addresses a run
// sent come back as they were.

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/outside_text.h"
#include "common/text.h"
#include "fuzz_support.h"
#include "user_list/csv_file.h"
#include "user_list/receipt.h"

namespace {

using user_list::ReceiptLine;
using user_list::ReceiptResult;

// Any bytes are a file the reader answers for: people or a problem, never both, and every
// person on one line of the list.
void reads_any_file(std::string_view bytes) {
    const user_list::CsvRead read = user_list::read_people_csv(fuzz::file_holding(bytes, "people.csv"));
    fuzz::require(read.people.empty() != read.problem.empty(), "people or a problem, one of them", bytes);
    for (const common::UserEntry& person : read.people) {
        for (const std::string* field : {&person.name, &person.email}) {
            fuzz::require(field->find_first_of("\r\n") == std::string::npos, "a person's field is one line",
                          *field);
        }
    }
}

// A value as a run sends it: its text shown as it may be, without white space around it (the
// run's checks refuse the rest).
std::string as_sent(const std::string& text) { return common::trim(common::outside_text(text)); }

// Lines of a receipt made from the input, every person with a name.
std::vector<ReceiptLine> receipt_of(FuzzedDataProvider& input) {
    std::vector<ReceiptLine> lines;
    const auto people = input.ConsumeIntegralInRange<std::size_t>(1, 6);
    const auto printers = input.ConsumeIntegralInRange<std::size_t>(1, 3);
    for (std::size_t row = 1; row <= people; ++row) {
        std::string name = as_sent(input.ConsumeRandomLengthString(48));
        if (name.empty()) name = "홍길동";
        const std::string email = as_sent(input.ConsumeRandomLengthString(48));
        for (std::size_t p = 0; p < printers; ++p) {
            lines.push_back({row, name, email, input.ConsumeRandomLengthString(24),
                             input.PickValueInArray({ReceiptResult::registered, ReceiptResult::failed,
                                                     ReceiptResult::unknown, ReceiptResult::stopped,
                                                     ReceiptResult::not_attempted}),
                             input.ConsumeRandomLengthString(64), input.ConsumeRandomLengthString(24)});
        }
    }
    return lines;
}

// What write_receipt writes (receipt_csv), in a file of the target's own: the real file's fsync
// would cost most of the time.
void receipt_reads_back(FuzzedDataProvider& input) {
    const std::vector<ReceiptLine> lines = receipt_of(input);
    const std::string receipt = user_list::receipt_csv(lines);
    const user_list::CsvRead read = user_list::read_people_csv(fuzz::file_holding(receipt, "receipt.csv"));
    fuzz::require(read.problem.empty(), "the receipt reads as a list", receipt);
    fuzz::require(read.people.size() == lines.size(), "one person per line of the receipt", receipt);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        fuzz::require(read.people[i].name == lines[i].name, "a name comes back as it was sent", receipt);
        fuzz::require(read.people[i].email == lines[i].email, "an address comes back as it was sent",
                      receipt);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    reads_any_file(std::string_view(reinterpret_cast<const char*>(data), size));
    FuzzedDataProvider input(data, size);
    receipt_reads_back(input);
    return 0;
}
