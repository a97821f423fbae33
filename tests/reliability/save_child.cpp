// Saves one kind of file again and again, generation after generation, until it is killed. Before
// each save it writes the generation's number as a line to standard output (unbuffered), so the
// test that kills it knows which save may have been under way.
//   save_child <kind> <dir/> <first generation> [named]
// "named": saves through named temporary files, as on file systems without unnamed ones.
#include "common/fileio.h"
#include "tests/reliability/savekinds.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    using namespace reliability;
    SaveKind kind;
    if (argc == 5 && QByteArray(argv[4]) == "named")
        ddc::setUnnamedTempFiles(false);
    else if (argc != 4)
        return 64;
    if (!kindFromName(QString::fromLocal8Bit(argv[1]), kind))
        return 64;
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const int first = std::atoi(argv[3]);
    for (int gen = first; gen < first + 1000000; ++gen) {
        const QByteArray line = QByteArray::number(gen) + '\n';
        if (::write(STDOUT_FILENO, line.constData(), static_cast<std::size_t>(line.size())) != line.size())
            return 3;
        if (!saveGeneration(kind, dir, gen))
            return 2;
    }
    return 0;
}
