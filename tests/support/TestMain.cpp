#include <QApplication>

#include <gtest/gtest.h>

extern const char* const kMarkoraDefaultBuildDir;

int main(int argc, char** argv)
{
    // Widget and painter tests need an application; offscreen unless the caller chose a platform.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Look tests leave their pictures in the build folder.
    if (qEnvironmentVariableIsEmpty("MARKORA_BUILD_DIR"))
        qputenv("MARKORA_BUILD_DIR", kMarkoraDefaultBuildDir);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
