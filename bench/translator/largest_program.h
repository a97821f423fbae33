#pragma once
// The largest program the translator accepts: ten controller functions, a run file of 400 lines
// and nine nested includes of 400 lines each, every line 80 characters of statements (symbols,
// branches, working values). Written into a directory as "MAIN.DDT" and "I1.DDT".."I9.DDT".

#include <QFile>
#include <QString>

#include <stdexcept>
#include <string>

namespace zeptor::bench {

constexpr int kLargestFiles = 10;
constexpr int kLargestLines = 400;

inline std::string largestProgramCode(int n)
{
    static const char digits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string s(3, '0');
    for (int i = 2; i >= 0; --i) {
        s[static_cast<std::size_t>(i)] = digits[n % 36];
        n /= 36;
    }
    return s;
}

inline std::string largestProgramLine(std::string line)
{
    if (line.size() > 80)
        throw std::logic_error("line longer than 80 characters: " + line);
    line.resize(80, ' ');
    return line;
}

/// Writes the program into `dir` ("/"-terminated); its run file is dir + "MAIN.DDT".
inline void writeLargestProgram(const QString& dir)
{
    int sym = 0;
    for (int f = 0; f < kLargestFiles; ++f) {
        std::string text;
        for (int l = 1; l <= kLargestLines; ++l) {
            if (l == 1 && f + 1 < kLargestFiles) {
                text += largestProgramLine("#I;I" + std::to_string(f + 1) + ".DDT") + "\r\n";
                continue;
            }
            if (l == kLargestLines) {
                text += largestProgramLine(f == 0 ? "ENDE;0.1 STOP" : "ENDE;0.1") + "\r\n";
                continue;
            }
            const std::string c = largestProgramCode(sym++);
            text += largestProgramLine("EING;A" + c + ";0.5 PSUM;A" + c + " PVE;L" + c + ";0.5 I;0.5;0.0 #M;L" + c +
                                       " GRWM;1.0;-1.0;B" + c + " MFKT;7") +
                    "\r\n";
        }
        QFile out(dir + (f == 0 ? QStringLiteral("MAIN.DDT") : QStringLiteral("I%1.DDT").arg(f)));
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size()))
            throw std::runtime_error("cannot write the benchmark program");
    }
}

} // namespace zeptor::bench
