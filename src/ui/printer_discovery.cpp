#include "ui/printer_discovery.h"

namespace ui {

// Placeholder until discovery is built.
std::vector<std::string> get_installed_printer_ips() { return {}; }

}  // namespace ui
