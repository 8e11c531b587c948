// One QApplication for the whole test binary, on Qt's offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTemporaryFile>

int main(int argc, char* argv[]) {
    // The screen of an office PC, where the window fits, not the platform's 800x800.
    QTemporaryFile screens;
    QByteArray platform = "offscreen";
#ifndef _WIN32  // a drive letter's ":" would end the platform's option
    if (screens.open()) {
        screens.write(R"({"screens": [{"name": "office", "x": 0, "y": 0, "width": 1920, "height": 1080,
                                       "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.flush();
        platform += ":configfile=" + screens.fileName().toLocal8Bit();
    }
#endif
    qputenv("QT_QPA_PLATFORM", platform);
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
