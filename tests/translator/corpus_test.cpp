// A corpus of generated programs, translated step by step; for each program a digest of
// everything the translation leaves: the status and the first error, the progress after every
// step, every table of every controller function and every temporary file. The digests in
// data/corpus_digests.txt were made by the translator before its reading and its temporary files were
// reworked for speed; the rework must not change a single byte.
//
// The programs use every command, numbers in all their forms (exponents, 20 and more digits,
// exact and near ties of the 48-bit real, values beyond its range, junk), symbols of several
// functions, branches, conditional translation, nested includes, comments and odd layouts, and
// now and then a fault, so that the errors and their positions are compared as well.
//
// DDC_CORPUS_DIGESTS_OUT=<file> writes the digests of this build to that file (to make a new
// reference from a build that is known to be right).

#include "tests/translator/translator_fixture.h"

#include "common/records.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace zeptor;
using namespace zeptor::test;

namespace {

// The reference must hold exactly this many digests, so changing the number needs a new reference.
// Programs already generated stay the same when it grows, because later ones are drawn afterwards.
constexpr int kPrograms = 600;

// Writes source text and, alongside it, keeps a small model of what the translator will have seen
// at that point: symbols, definitions and branch labels. All choices come from one random
// sequence, so adding, removing or reordering a single draw changes what follows and makes the
// reference digests useless.
class ProgramGenerator {
public:
    explicit ProgramGenerator(std::uint32_t seed) : rng_(seed) {}

    struct Program {
        std::vector<std::pair<std::string, std::string>> files;  // name, text (CR LF lines)
        // Chooses the translation mode in translateAndDigest(); while generating, it also keeps
        // well-formed reals below 32 and leaves SIMU undefined.
        bool forController = false;
    };

    // Starts a fresh model but lets the random sequence run on, so a program depends on the calls
    // before it. Includes are generated while the main text grows, and MAIN.DDT is still put first
    // in the list.
    Program make()
    {
        Program p;
        p.forController = pick(4) == 0;
        controller_ = p.forController;
        files_.clear();
        known_.clear();
        // This is the starting state that conditional() relies on: a block under IF SIMU is
        // generated as read in simulation programs and as skipped in controller programs.
        defined_ = controller_ ? std::set<std::string>{} : std::set<std::string>{"SIMU"};
        includes_ = 0;
        // A budget of deliberate faults: none for two programs in three, otherwise one to three.
        // It is an upper limit, since a fault appears only where a later draw picks it. Some rarer
        // errors, such as a missing label, END or STOP, are drawn without it.
        faults_ = pick(3) == 0 ? 1 + pick(3) : 0;
        std::string main;
        // The inner draw picks the range: usually 1 to 4 functions, in one program of five 1 to
        // 11. The statement count below is skewed the same way.
        const int functions = 1 + pick(pick(5) == 0 ? 11 : 4);
        for (int f = 0; f < functions; ++f) {
            labels_.clear();
            body(main, 1 + pick(pick(6) == 0 ? 90 : 25), 0);
            // Labels are placed after the body, so the branches jump forward. The set gives one
            // definition per label however many branches use it, and a fixed order. One in forty
            // is left out, which leaves its branches without a target.
            for (const std::string& l : labels_)
                if (pick(40) != 0)
                    statement(main, "#M;" + caseOf(l));
            // The value after ENDE may use the full range of reals in simulation programs; real()
            // still bounds it for the controller.
            statement(main, word("ENDE") + ";" + real(false));
        }
        // These statements have no ENDE of their own, and labels they branch to are not defined
        // any more.
        if (pick(30) == 0)
            body(main, 2, 0);  // statements after the last function
        if (pick(25) != 0)
            statement(main, word("STOP"));
        if (pick(4) == 0)
            main += "this text after STOP is not read ;;;";
        p.files.emplace_back("MAIN.DDT", finish(main));
        // An inner include is finished before the one that contains it, so with INC1 including
        // INC2 the list runs MAIN, INC2, INC1.
        for (auto& f : files_)
            p.files.push_back(std::move(f));
        return p;
    }

private:
    // Gives 0 to n - 1; n must be positive. The plain remainder is used because
    // std::uniform_int_distribution may give other values with another standard library, while the
    // output of mt19937 is fixed by the standard. The slight bias does not matter here.
    int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }

    // Two times in three the text stays as it is; otherwise each capital letter becomes small with
    // even odds. Digits and signs are untouched, so "INC1.DDT" may become "iNc1.DdT" and must
    // still be found.
    std::string caseOf(const std::string& s)
    {
        std::string r = s;
        if (pick(3) == 0)
            for (char& c : r)
                if (c >= 'A' && c <= 'Z' && pick(2))
                    c = static_cast<char>(c + 32);
        return r;
    }
    std::string word(const char* w) { return caseOf(w); }

    // A real constant; `small` keeps it below 32 (the controller's range).
    std::string real(bool small = true)
    {
        // With the budget used up, the short circuit skips the draw as well, so the budget also
        // influences the random sequence.
        if (faults_ > 0 && pick(60) == 0) {
            --faults_;
            static const char* junk[] = {"1.2.3", "abc", "1e", "--1", "1,5", ".", "", "1E+", "0x10", "1e99999"};
            return junk[pick(10)];
        }
        // Cases 0 to 8 stay below 32 in magnitude, and cases 9 to 12 add large and very small
        // values. A new case must go on the right side of this split, and both counts must follow.
        const bool bounded = small || controller_;
        const std::string sign = pick(3) == 0 ? "-" : (pick(10) == 0 ? "+" : "");
        switch (pick(bounded ? 9 : 13)) {
        case 0: return sign + std::to_string(pick(32));
        case 1: return sign + std::to_string(pick(32)) + "." + std::to_string(pick(1000));
        case 2: return sign + "0." + std::string(static_cast<std::size_t>(pick(4)), '0') + std::to_string(1 + pick(99999));
        case 3: return sign + std::to_string(1 + pick(9)) + "." + std::to_string(pick(100)) + (pick(2) ? "E-" : "e-") +
                       std::to_string(pick(40));
        case 4: {
            // 18 to 26 digits.
            std::string s = sign + std::to_string(pick(31)) + ".";
            const int n = 18 + pick(9);
            for (int i = 0; i < n; ++i)
                s += static_cast<char>('0' + pick(10));
            return s;
        }
        case 5: {
            // An exact tie between two neighbouring 48-bit reals, a little above or below it.
            const std::uint64_t f = (static_cast<std::uint64_t>(rng_()) << 7 ^ rng_()) & ((1ULL << 39) - 1);
            const int e = pick(5);  // value in [2^e, 2^(e+1)), below 32
            // The 48-bit real has 40 significant bits, so an odd number of 41 bits lies exactly
            // halfway between two of them. With f = 0 and e = 0 the value is 1 + 2^-40, the middle
            // between 1 and 1 + 2^-39.
            std::string s = ddc::test::dyadicDecimal((1ULL << 40) + 2 * f + 1, 40 - e);
            // The exact tie stays, gets a few more digits and lies just above, or loses its last 1
            // to 15 digits and lies just below. A reader that rounds after too few digits treats
            // the three alike.
            switch (pick(3)) {
            case 0: break;
            case 1: s += "0000001"; break;
            case 2: s.resize(s.size() - 1 - static_cast<std::size_t>(pick(15))); break;
            }
            return sign + s;
        }
        case 6: return sign + "." + std::to_string(pick(1000));
        case 7: return sign + std::to_string(pick(30)) + ".";
        case 8: return sign + "0";
        case 9: return sign + std::to_string(1 + pick(9)) + "E" + std::to_string(pick(38));
        // Just below 2^127, the upper end of the 48-bit real; the next case goes down to exponents
        // of -55, past its smallest value of about 2.9E-39.
        case 10: return sign + "1.7014118346E38";
        case 11: return sign + std::to_string(1 + pick(9)) + "e-" + std::to_string(36 + pick(20));
        default: return sign + std::to_string(pick(1000000)) + "." + std::to_string(pick(1000));
        }
    }

    // A real constant that is not zero (the coefficients that "GP" divides by).
    std::string nonZero()
    {
        std::string r = real();
        // Exponents are refused too, because a text with nonzero digits can still be read as zero:
        // 1.0E-39 is below the smallest 48-bit real. Junk such as "abc" is replaced as well, so a
        // fault may be taken from the budget without appearing in the text.
        if (r.find_first_of("123456789") == std::string::npos || r.find_first_of("eE") != std::string::npos)
            r = pick(2) ? "1.5" : "-0.75";
        return r;
    }

    // Normally gives lo to hi, both included. The faulty forms use the budget; the odd ones below
    // do not. Those fit into 32 bits but may lie outside lo to hi, so a caller cannot count on the
    // range.
    std::string integer(int lo, int hi)
    {
        if (faults_ > 0 && pick(40) == 0) {
            --faults_;
            static const char* bad[] = {"1.5", "2147483648", "-2147483649", "1E2", "x", "7,0"};
            return bad[pick(6)];
        }
        if (pick(60) == 0) {
            static const char* odd[] = {"65537", "-65535", "+2", "0002", "2147483647", "-2147483648"};
            return odd[pick(6)];
        }
        return std::to_string(lo + pick(hi - lo + 1));
    }

    // Different spellings often mean one symbol: "Tmp1" and "Tmp10" both have the key "TMP1", and
    // all names from "Zaehler" share "ZAEH". This makes repeated use of a symbol frequent.
    std::string symbolName()
    {
        static const char* stems[] = {"A", "B", "Tmp", "X1", "Y-2", "Q", "Zaehler", "9K", "-M", "Wert"};
        std::string s = stems[pick(10)];
        s += std::to_string(pick(12));
        if (pick(6) == 0)
            s += "xyz";  // longer than four: the first four count
        return caseOf(s);
    }
    // Two names are the same symbol when their first four characters agree without regard to case.
    // The model compares symbols and definitions by this key, never by the spelling in the text.
    static std::string key(const std::string& s)
    {
        std::string k = s.substr(0, 4);
        for (char& c : k)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
        return k;
    }

    // ";" with the blanks that may stand around it.
    std::string semi()
    {
        switch (pick(12)) {
        case 0: return " ;";
        case 1: return "; ";
        case 2: return " ; ";
        // The line break puts the semicolon at the start of the next line; finish() later turns it
        // into CR LF.
        case 3: return "\n;";
        default: return ";";
        }
    }

    // Symbol parameter with an initial value (S) or without (O).
    std::string symbolParam(bool withValue)
    {
        const std::string n = symbolName();
        // Asked before the name is recorded, so the first use can carry a value and later ones
        // leave it out: "EING;A1;0.5", then "AUSG;a1". A first use without a value counts as known
        // too, and the knowledge lasts across the functions of a program.
        const bool known = known_.count(key(n)) != 0;
        known_.insert(key(n));
        std::string s = semi() + n;
        if (withValue && !known)
            s += semi() + real();
        return s;
    }

    std::string block()
    {
        // The draws below repeat the lengths of these tables (8, 13, 5 and 5), so a word added
        // here needs its number changed there.
        static const char* sWords[] = {"EING", "AUSG", "PSU1", "PSUM", "NSU1", "NSUM", "MUSI", "DISI"};
        static const char* nWords[] = {"AD", "DA", "MFKT", "EA", "ADIL", "ADI", "DAIL", "DAI", "ADL", "DAL", "ZGEB", "SNLL", "SNLS"};
        static const char* bWords[] = {"LD", "AND", "OR", "XOR", "SP"};
        static const char* bare[] = {"ZWSP", "RESP", "WURZ", "NOT", "GRAF"};
        switch (pick(16)) {
        case 0: return word("EIDA") + semi() + real();
        case 1: return word(pick(2) ? "P" : "EIDA") + semi() + real();
        case 2: case 3: return word(sWords[pick(8)]) + symbolParam(true);
        case 4: return word(nWords[pick(13)]) + semi() + integer(0, 300);
        case 5: return word(pick(2) ? "GRWM" : "BEGR") + semi() + real() + semi() + real() + symbolParam(false);
        case 6:
            // Once in twenty the second number may reach 3 and the third may be 0, one step
            // outside their usual ranges of 0 to 2 and 1 to 16. This does not touch the fault
            // budget.
            return word("FEHA") + semi() + integer(0, 9) + semi() + integer(0, pick(20) ? 2 : 3) + symbolParam(false) +
                   semi() + integer(pick(20) ? 1 : 0, 16) + semi() + integer(0, 9);
        case 7: return word(bare[pick(5)]);
        case 8: {
            std::string l = "L" + std::to_string(pick(30));
            // The set keeps the label in capitals while the statement may vary its case, so "L7"
            // and "l7" lead to one definition at the end of the function.
            labels_.insert(l);
            return word("PVE") + semi() + caseOf(l) + semi() + real();
        }
        case 9: return word("LOFI") + semi() + real() + semi() + real();
        case 10: return word(pick(2) ? "I" : "D") + semi() + real() + semi() + real();
        case 11: {
            const int m = pick(4), n = pick(pick(8) ? 4 : 21);
            std::string s = word("GP") + semi() + std::to_string(m) + semi() + std::to_string(n);
            // The number of reals must match the two counts, or the next command would be read as
            // a parameter: m = 2 and n = 3 need 8 reals. One coefficient in 400 is a plain zero,
            // whatever the fault budget.
            const int reals = 2 + m + n + 1;
            for (int i = 0; i < reals; ++i)
                s += semi() + (pick(400) == 0 ? std::string("0") : nonZero());
            return s;
        }
        case 12: {
            const int k = pick(5);
            std::string s = word("PVN") + semi() + std::to_string(k);
            // Two reals for each of the k entries and one more: k = 2 gives five, k = 0 still
            // gives one.
            for (int i = 0; i < 2 * k + 1; ++i)
                s += semi() + real();
            return s;
        }
        case 13: {
            const int m = pick(4), n = pick(4);
            std::string s = word("GZ") + semi() + std::to_string(m) + semi() + std::to_string(n);
            for (int i = 0; i < m + 1 + n; ++i)
                s += semi() + real();
            return s;
        }
        case 14: return word(bWords[pick(5)]) + semi() + integer(0, 99) + semi() + integer(1, 16);
        default: return word("INTF") + semi() + integer(0, 9) + semi() + integer(0, 9);
        }
    }

    // Appends a statement with a separator that keeps lines within 80 characters (a long statement
    // goes on on the next line before one of its ";"); now and then a longer line, which the
    // translator must not cut silently.
    void statement(std::string& text, const std::string& s)
    {
        // A long line needs some fault budget left but takes nothing from it, so one program can
        // have several.
        const bool longLine = faults_ > 0 && pick(150) == 0;
        // Counts the characters since the last line break, and sees the text as it grows. The CR
        // is added later and is not part of the count.
        auto lineLen = [&text] {
            const std::size_t nl = text.rfind('\n');
            return text.size() - (nl == std::string::npos ? 0 : nl + 1);
        };
        // Only the command word must fit behind the previous statement; its parameters can move to
        // the next line one by one.
        const std::size_t first = std::min(s.find(';'), s.size());
        if (!text.empty() && text.back() != '\n') {
            if (!longLine && (lineLen() + first + 1 > 78 || pick(3) == 0))
                text += pick(8) == 0 ? "\n\n" : "\n";
            else
                text += pick(10) == 0 ? (pick(2) ? "  " : " \t") : " ";
        }
        for (std::size_t i = 0; i < s.size(); ++i) {
            if (s[i] == ';' && !longLine) {
                // Looks ahead to the end of this parameter. At 70 characters, a piece such as
                // ";12.3456789" of 11 would reach 81, so the break comes first and the semicolon
                // opens the new line. A break already put in by semi() is not doubled.
                const std::size_t next = std::min(s.find(';', i + 1), s.size());
                if (lineLen() + (next - i) > 78 && text.back() != '\n')
                    text += '\n';
            }
            text += s[i];
        }
    }

    // The comment gets a line to itself, since it runs to the end of the line and would swallow a
    // statement placed behind it.
    void comment(std::string& text, const std::string& s)
    {
        if (!text.empty() && text.back() != '\n')
            text += '\n';
        text += s;
        text += '\n';
    }

    void body(std::string& text, int statements, int depth)
    {
        for (int i = 0; i < statements; ++i) {
            // About one statement in seven is something other than a block. When the include
            // limits are reached or no fault is due, the choice falls through to a block, so the
            // number of statements is kept. The limits on depth and count also keep the recursion
            // finite.
            const int r = pick(40);
            if (r == 0) {
                comment(text, pick(2) ? "!; a note EIDA;99 is part of the comment" : (pick(2) ? "! ;" : "!;"));
            } else if (r == 1 && depth < 4 && includes_ < 6) {
                include(text, depth);
            } else if (r == 2) {
                conditional(text, depth);
            } else if (r == 3) {
                const std::string n = symbolName();
                // The model changes at the same point as the text, because a later conditional()
                // must know what is defined when the translator gets there.
                defined_.insert(key(n));
                statement(text, "#B;" + word("DEF") + semi() + n);
            } else if (r == 4) {
                const std::string n = symbolName();
                defined_.erase(key(n));
                statement(text, "#B;" + word("UNDEF") + semi() + n);
            } else if (r == 5 && faults_ > 0 && pick(8) == 0) {
                // Among these are an unknown command, an empty name and an include of a file that
                // is never written.
                --faults_;
                static const char* wrong[] = {"EIDA 1", "FOO;1", "#M;NOWHERE", "#B;MAYBE", "EING;;1", "#I;MISSING.DDT",
                                              "PVE;;1", "EING;%A;1"};
                statement(text, wrong[pick(8)]);
            } else {
                statement(text, block());
            }
        }
    }

    void include(std::string& text, int depth)
    {
        // The number is taken before the body is generated, so a nested include gets the next one
        // and no name is used twice.
        const std::string name = "INC" + std::to_string(++includes_) + ".DDT";
        statement(text, word("#I") + semi() + caseOf(name));
        std::string inc;
        // Generated at the point where it is read, so definitions, symbols and branch labels in
        // the include carry on into the text after it.
        body(inc, 1 + pick(12), depth + 1);
        files_.emplace_back(name, finish(inc));
    }

    void conditional(std::string& text, int depth)
    {
        static const char* names[] = {"SIMU", "A1", "Tmp3", "Q7"};
        const std::string n = names[pick(4)];
        const bool ifNo = pick(2);
        statement(text, "#B;" + word(ifNo ? "IFNO" : "IF") + semi() + n);
        // The inequality reverses the test for IFNO: with the name undefined, false != true holds
        // and the block is read; for IF, false != false does not.
        const bool holds = (defined_.count(key(n)) != 0) != ifNo;
        if (holds) {
            body(text, pick(6), depth);
        } else {
            // A skipped block: labels, includes, definitions and comments only.
            const int k = pick(4);
            // Nothing here enters the model, since the translator must pass over it. NOTREAD.DDT
            // does not exist, so a translator that wrongly followed the include would change the
            // digest.
            for (int i = 0; i < k; ++i) {
                switch (pick(4)) {
                case 0: statement(text, "#M;SKIPPED"); break;
                case 1: statement(text, "#I;NOTREAD.DDT"); break;
                case 2: statement(text, "#B;DEF;NOTDEF"); break;
                default: comment(text, "!; skipped"); break;
                }
            }
            if (faults_ > 0 && pick(10) == 0) {
                --faults_;
                statement(text, "EIDA;1");
            }
        }
        // One block in forty stays open, without using the fault budget.
        if (pick(40) != 0)
            statement(text, "#B;" + word("END"));
    }

    std::string finish(const std::string& text)
    {
        std::string out;
        out.reserve(text.size() + text.size() / 20);
        for (char c : text) {
            if (c == '\n')
                out += "\r\n";
            else
                out += c;
        }
        // One file in five gets no final line end here, so that a last line ended by the end of
        // the file is covered too.
        if (pick(5) != 0)
            out += "\r\n";
        return out;
    }

    std::mt19937 rng_;
    std::vector<std::pair<std::string, std::string>> files_;
    // Keys of the symbols used so far in the whole program, not just in the current function.
    std::set<std::string> known_;
    std::set<std::string> defined_;
    std::set<std::string> labels_;
    int includes_ = 0;
    int faults_ = 0;
    bool controller_ = false;
};

class Digest {
public:
    // The length goes in before the data, so that neighbouring values cannot run together: "ab",
    // "c" and "a", "bc" give different digests. It is widened to 64 bits to be independent of the
    // size of size_t.
    void bytes(const void* p, std::size_t n)
    {
        const std::uint64_t len = n;
        h_.addData(QByteArrayView(reinterpret_cast<const char*>(&len), sizeof len));
        h_.addData(QByteArrayView(static_cast<const char*>(p), static_cast<qsizetype>(n)));
    }
    void bytes(const Bytes& b) { bytes(b.data(), b.size()); }
    void text(const QString& s)
    {
        const QByteArray u = s.toUtf8();
        bytes(u.constData(), static_cast<std::size_t>(u.size()));
    }
    // Integers and flags are widened to 64 bits, so the digest does not depend on the width of a
    // field. The bytes go in as they lie in memory, which ties the reference to the byte order of
    // the machine.
    void number(std::int64_t v) { bytes(&v, sizeof v); }
    // Compares the bits, not the value: 0.0 and -0.0 differ.
    void real(double v) { bytes(&v, sizeof v); }
    // Keeps the first 128 bits of the SHA-256, as 32 hexadecimal digits.
    std::string hex() { return h_.result().toHex().left(32).toStdString(); }

private:
    QCryptographicHash h_{QCryptographicHash::Sha256};
};

class Corpus : public TranslatorTest {
protected:
    // Each program in a directory of its own, so that no file of the one before is seen.
    std::string translateAndDigest(const ProgramGenerator::Program& p, const QString& sub)
    {
        for (const auto& [name, text] : p.files)
            putRaw(sub + QString::fromStdString(name), QByteArray::fromStdString(text));
        // The directory must end with a slash, as names are simply appended. All three paths are
        // set again for each program because the translator changes the work file path while it
        // reads.
        g.CurrentDir = dir.file(sub);
        g.Simfile = dir.file(sub + "MAIN.DDT");
        g.WorkFilePath = dir.file(sub + "EDIT.DDT");
        auto temp = [&](int n) { return dir.file(sub + QStringLiteral("rfkt%1.tmp").arg(n)); };
        g.SIMKey = p.forController ? 'M' : 'S';
        g.process_flg = p.forController ? MS : SIM;
        Digest d;
        const bool started = tr.begin();
        d.number(started);
        // The number of steps counts as well: one step more or fewer changes the digest even if
        // the tables agree. Names go in without their directory, which is a temporary one.
        while (tr.step()) {
            const TranslationProgress& pr = tr.progress();
            d.number(pr.pass);
            d.number(pr.function);
            d.number(pr.statements);
            d.number(pr.gaugeValue);
            d.number(pr.inInclude);
            d.text(QFileInfo(g.WorkFilePath).fileName());
        }
        d.number(static_cast<int>(tr.status()));
        d.number(tr.progress().gaugeMax);
        d.number(tr.progress().gaugeValue);
        const TransError& e = tr.error();
        d.number(e.number);
        d.text(e.number > 0 ? e.text : QString());  // file errors name the temporary directory
        d.text(QFileInfo(e.file).fileName());
        d.number(e.line);
        d.number(e.column);
        d.number(e.pass);
        d.number(g.TransErrFlg);
        d.number(g.pass);
        d.number(g.graf_aktiv);
        const TranslatedProgram& prog = tr.program();
        d.number(prog.Regfktanz);
        // Goes through all slots, not just the functions translated, so that tables or files left
        // in an unused slot are noticed.
        for (int n = 1; n <= maxRegfkt; ++n) {
            const VerbRecType& v = prog.verb(n);
            d.number(v.symbolTablesAllocated);
            d.number(v.runTablesAllocated);
            d.number(v.STO1Len);
            d.number(v.ASTO1Len);
            d.number(v.ASO1Len);
            d.number(v.Reihe1Len);
            d.number(v.CRefLen);
            d.bytes(v.STO1adr);
            d.bytes(v.ASTO0adr);
            d.bytes(v.ASTO1adr);
            d.bytes(v.ASO1adr);
            d.bytes(v.ASO0adr);
            d.bytes(v.Reihe1adr);
            // Records are written field by field, because raw memory could hold padding bytes of
            // no fixed value.
            ddc::RecordWriter w;
            for (const CRefListType& c : v.CRefadr)
                c.write(w);
            for (const marke1_type_rec& m : v.marke1adr) {
                w.i32(m.reihe_anz);
                w.i32(m.STO_anz);
                w.i32(m.ASO_anz);
                w.i32(m.neunr);
            }
            d.bytes(w.take());
            // Functions are counted from 1, but this array starts at 0.
            d.real(prog.Tape[static_cast<std::size_t>(n - 1)]);
            // Digested apart from the content, so that a missing file differs from an empty one.
            d.number(QFileInfo::exists(temp(n)));
            const QByteArray t = QFileInfo::exists(temp(n)) ? ddc::test::readAll(temp(n)) : QByteArray();
            d.bytes(t.constData(), static_cast<std::size_t>(t.size()));
        }
        return d.hex();
    }
};

} // namespace

TEST_F(Corpus, GeneratedProgramsTranslateToTheReferenceTablesAndFiles)
{
    const QString reference = QStringLiteral(DDC_TEST_DATA "/corpus_digests.txt");
    QFile in(reference);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << reference.toStdString();
    std::vector<std::string> expected;
    // The header that the writer below puts in starts with "#" and is skipped; trimming removes a
    // CR at the line end.
    for (const QByteArray& line : in.readAll().split('\n'))
        if (!line.isEmpty() && !line.startsWith('#'))
            expected.push_back(line.trimmed().toStdString());

    // Seed and order are part of the reference. To look at program 57 alone, the 57 before it must
    // still be generated.
    ProgramGenerator gen(20240533);
    std::vector<std::string> got;
    int succeeded = 0;
    for (int i = 0; i < kPrograms; ++i) {
        got.push_back(translateAndDigest(gen.make(), QStringLiteral("p%1/").arg(i)));
        succeeded += tr.status() == TranslationStatus::Succeeded;
        // Comes after the digest and the status are taken, since it drops the tables and deletes
        // the temporary files.
        tr.releaseTables();
    }
    // Written before the comparison, so a new reference can be made although the old one differs.
    // The old file must still exist, as the test stops above if it cannot be opened.
    if (const char* out = std::getenv("DDC_CORPUS_DIGESTS_OUT")) {
        QFile f(QString::fromLocal8Bit(out));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("# One digest per generated program (tests/translator/corpus_test.cpp).\n");
        for (const std::string& s : got)
            f.write(QByteArray::fromStdString(s + "\n"));
    }
    // The corpus must exercise the good road as well as the errors.
    EXPECT_GT(succeeded, kPrograms / 3);
    EXPECT_LT(succeeded, kPrograms);
    // Stops here on a different count, because the loop reads both lists with one index.
    ASSERT_EQ(expected.size(), got.size());
    int differ = 0;
    // Counts all differences but reports the first ten. The index is also the number in the
    // directory name, so program 12 lies in "p12/".
    for (std::size_t i = 0; i < got.size(); ++i)
        if (got[i] != expected[i] && ++differ <= 10)
            ADD_FAILURE() << "program " << i << " translates differently";
    EXPECT_EQ(differ, 0);
}
