// make_ddc_cod <file>: writes the target-system table shipped with the program (the records of
// defaultTargetSystems(), see zeptor/codegen/defaulttargets.h) into <file>, normally
// "DDC.COD" beside the programs.
#include "common/fileio.h"
#include "zeptor/codegen/defaulttargets.h"

#include <QString>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_ddc_cod <output file>\n");
        return 2;
    }
    QString error;
    if (!ddc::writeFileAtomic(QString::fromLocal8Bit(argv[1]), zeptor::defaultTargetTable(), &error)) {
        std::fprintf(stderr, "make_ddc_cod: %s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
