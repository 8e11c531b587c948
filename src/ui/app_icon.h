#pragma once

#include <QIcon>

namespace ui {

// The program's icon at the sizes it was drawn for (the exe carries the same in its .ico).
QIcon app_icon();

}  // namespace ui
