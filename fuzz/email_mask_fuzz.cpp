// Other people's e-mail addresses in what a diagnostic keeps (common/email_addresses.h): no
// address survives the masking, whatever text surrounds it, and masking twice changes nothing.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/email_addresses.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string masked = common::mask_email_addresses(text, {});
    const auto survivors = common::find_email_addresses(masked);
    fuzz::require(
        survivors.empty(), "no address survives the masking",
        std::string(text) + " -> " + masked + " keeps " + (survivors.empty() ? "" : survivors[0].address));
    fuzz::require(common::mask_email_addresses(masked, {}) == masked, "masking twice changes nothing",
                  std::string(text) + " -> " + masked);
    return 0;
}
