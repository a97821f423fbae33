// Stands in for an outside program: writes its arguments, byte for byte in hex, and its working
// directory into the file named by DDC_ARGSTUB_OUT.
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

int main(int argc, char** argv)
{
    const char* out = std::getenv("DDC_ARGSTUB_OUT");
    if (!out)
        return 1;
    std::FILE* f = std::fopen(out, "w");
    if (!f)
        return 1;
    std::fprintf(f, "argc %d\n", argc - 1);
    for (int i = 1; i < argc; ++i) {
        for (const unsigned char* p = reinterpret_cast<const unsigned char*>(argv[i]); *p; ++p)
            std::fprintf(f, "%02x", *p);
        std::fprintf(f, "\n");
    }
    char cwd[4096];
    std::fprintf(f, "cwd %s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
    std::fprintf(f, "END\n");
    std::fclose(f);
    return 0;
}
