/*
 * Returns the version text that the SCAN_ADDRESSBOOK_VERSION macro holds at compile time.
 */
#include "cli/version.h"

namespace cli {

const char* program_version() { return SCAN_ADDRESSBOOK_VERSION; }

}  // namespace cli
