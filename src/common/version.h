#pragma once

namespace common {

// The program's version, as CMake's project(VERSION) gives it.
const char* program_version();

}  // namespace common
