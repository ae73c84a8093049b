/*
 * Supplies the main() of a test program, built around whichever application class fits the Qt
 * modules it is compiled with. The order inside is fixed: the environment variables must be in
 * place before the application object reads them, while the font and locale are set before the
 * test object is constructed.
 */
#pragma once

#include "support/TestEnvironment.h"

#include <QTest>

// QTEST_MAIN with the shared test environment: offscreen, en_US, isolated standard paths, DejaVu.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
// Widgets is asked about first, because a Widgets build defines QT_GUI_LIB as well.
#define QUORVANE_TEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define QUORVANE_TEST_APPLICATION QGuiApplication
#else
#include <QCoreApplication>
#define QUORVANE_TEST_APPLICATION QCoreApplication
#endif

// The test object is declared after the application and so destroyed before it, which any widgets
// it owns depend on.
#define QUORVANE_TEST_MAIN(TestObject)                                                                                 \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        quorvane::test::prepareProcess();                                                                              \
        QUORVANE_TEST_APPLICATION app(argc, argv);                                                                     \
        quorvane::test::prepareApplication();                                                                          \
        TestObject testObject;                                                                                         \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                     \
        return QTest::qExec(&testObject, argc, argv);                                                                  \
    }
