#include "common/ui_logger.h"

int main() {
    common::UILogger log;
    log.log("scan-addressbook: 창은 아직 준비 중입니다.");
    return 0;
}
