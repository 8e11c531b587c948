#include "ui/app_icon.h"

// The resource lives in a static library: nothing would make the linker keep it otherwise.
static void load_icon_resource() { Q_INIT_RESOURCE(icon); }

namespace ui {

QIcon app_icon() {
    load_icon_resource();
    QIcon icon;
    for (const int size : {16, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icon/scan-addressbook-%1.png").arg(size));
    return icon;
}

}  // namespace ui
