/*
 * Returns the version text the build supplies as SCAN_ADDRESSBOOK_VERSION.
 */
#include "common/version.h"

namespace common {

const char* program_version() { return SCAN_ADDRESSBOOK_VERSION; }

}  // namespace common
