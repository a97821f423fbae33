// The main of benchmarks with widgets. The application lives on main's stack: it is made before
// the first benchmark and destroyed after the last one, when every widget of the benchmarks is
// gone, and before the libraries' own objects are torn down at exit. An application that is
// never destroyed leaves Qt's teardown to those exit-time destructors, in an order nobody
// controls, while the application (its style, fonts and platform objects) still refers to them.

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);  // takes Qt's own options out of the arguments
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
