/*
 * Turns a control program's source text into byte tables, function by function, in two passes that
 * step() drives one statement at a time. In pass 1 Parser() reads a command word, MN() reads its
 * parameters and appends them to staging buffers, and ENDE copies those into the function's
 * record. Pass 2 parses nothing: it plays back the recorded steps, writes the temporary files and
 * reports statements after the last ENDE. An error goes through fail() or failFile(), which end
 * the translation and drop the loaded files, so a caller must return at once.
 */
#include "zeptor/translator/translator.h"

#include "common/cp1252.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "zeptor/translator/commandtable.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zeptor {

namespace {

constexpr int kMaxIncludeLevel = 10;     // the main file and nine further levels
constexpr int kMaxGpDenominator = 20;    // a0..an of "GP" are 21 values at most

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

/// A term ends at a blank, a tabulator or a ";".
bool isTermEnd(char c) { return c == ' ' || c == '\t' || c == ';'; }

// The first byte of [p, end) that is no blank and no tabulator (end when there is none); 16 bytes
// at a time while they lie before `limit`.
inline const char* skipBlanks(const char* p, const char* end, const char* limit)
{
    if (p < end && !isBlankOrTab(*p))
        return p;  // most terms follow their ";" at once
#if defined(__SSE2__)
    // A load may reach past `end` into the bytes that follow, but not past `limit`; results are
    // therefore cut back to `end` below.
    while (p < end && p + 16 <= limit) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const unsigned blank = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t')))));
        if (blank != 0xFFFF) {
            // The lowest clear bit of the mask is the first byte that is no blank: two blanks and
            // a "P" give ...011, inverted ...100, so p moves by 2. The inverted mask is not zero
            // here, which __builtin_ctz requires.
            p += __builtin_ctz(~blank);
            return p < end ? p : end;
        }
        p += 16;
    }
    // The last step of 16 may have carried p beyond `end`.
    if (p >= end)
        return end;
#endif
    while (p < end && isBlankOrTab(*p))
        ++p;
    return p;
}

// The first byte of [p, end) that ends a term (end when there is none), 16 at a time likewise.
inline const char* termEnd(const char* p, const char* end, const char* limit)
{
#if defined(__SSE2__)
    while (p < end && p + 16 <= limit) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(' ')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\t'))),
                                          _mm_cmpeq_epi8(x, _mm_set1_epi8(';')));
        const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(stop));
        if (m != 0) {
            // A set bit marks a stop byte, so here the lowest set bit counts. In "12.5;" it is bit
            // 4, the length of the term.
            p += __builtin_ctz(m);
            return p < end ? p : end;
        }
        p += 16;
    }
    if (p >= end)
        return end;
#endif
    while (p < end && !isTermEnd(*p))
        ++p;
    return p;
}

char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

std::string upper(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = upperAscii(c);
    return r;
}

/// Symbols are known by their first four characters, in upper case.
std::uint64_t symbolKey(std::string_view id)
{
    // The low 32 bits hold up to four characters, the first one lowest, and the bits from 32 on
    // hold their number. "ab" gives 0x200004241. "TEMP1" and "TEMP2" share one key and are thus
    // the same symbol. A key of at least one character is not zero, which the symbol index relies
    // on.
    const std::size_t n = std::min<std::size_t>(id.size(), 4);
    std::uint64_t k = static_cast<std::uint64_t>(n) << 32;
    for (std::size_t i = 0; i < n; ++i)
        k |= static_cast<std::uint64_t>(static_cast<unsigned char>(upperAscii(id[i]))) << (8 * i);
    return k;
}

/// A whole decimal number: optional sign and digits only.
bool wholeNumber(std::string_view t, std::int64_t& out)
{
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-'))
        neg = t[i++] == '-';
    // An empty term or a sign alone is no number.
    if (i == t.size())
        return false;
    std::int64_t v = 0;
    for (; i < t.size(); ++i) {
        if (t[i] < '0' || t[i] > '9')
            return false;
        v = v * 10 + (t[i] - '0');
        // Stopping here keeps v far from an overflow however many digits follow. 2147483648 itself
        // has to pass, since with a minus sign it is the smallest 32-bit value; without one it is
        // refused below.
        if (v > 2147483648LL)
            return false;
    }
    v = neg ? -v : v;
    if (v > 2147483647LL || v < -2147483648LL)
        return false;
    out = v;
    return true;
}

/// The hash of a label for the pending-branch index (FNV-1a over its bytes).
std::uint32_t labelHash(std::string_view label)
{
    std::uint32_t h = 2166136261u;
    for (const char c : label)
        h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

// Keeps the low 16 bits and reads them as signed: 40000 becomes -25536. Nothing is reported when
// higher bits are lost.
std::int16_t low16(std::int64_t v) { return static_cast<std::int16_t>(static_cast<std::uint16_t>(v & 0xFFFF)); }

} // namespace

// ---- Symbol index -------------------------------------------------------------------------------

void Translator::SymbolIndex::clear()
{
    // The table keeps its size from pass to pass and translation to translation.
    if (slots_.empty())
        slots_.assign(1024, 0);
    else
        std::fill(slots_.begin(), slots_.end(), 0);
    // The size must stay a power of two, because slotOf() uses size - 1 as a bit mask. 1024 and
    // its doublings keep that.
    used_ = 0;
}

// Open addressing with linear probing: gives the slot that holds the key, or the free slot where
// it belongs. A slot of 0 is free. The loop ends because insert() keeps at least half of the table
// free. The table must not be empty.
std::size_t Translator::SymbolIndex::slotOf(std::uint64_t key) const
{
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ULL) >> 40) & mask;
    while (slots_[i] != 0 && (slots_[i] & kKeyMask) != key)
        i = (i + 1) & mask;
    return i;
}

CellHandle Translator::SymbolIndex::find(std::uint64_t key) const
{
    if (slots_.empty())
        return kNoCell;
    const std::uint64_t s = slots_[slotOf(key)];
    return s != 0 ? static_cast<CellHandle>(s >> kCellShift) : kNoCell;
}

void Translator::SymbolIndex::insert(std::uint64_t key, CellHandle cell)
{
    if (slots_.empty())
        clear();
    // Doubles the table before it could become more than half full: with 1024 slots this happens
    // when 512 are used. The entries are inserted anew because their places depend on the mask;
    // the doubled table has room for them, so the inner calls do not grow it again.
    if (2 * (used_ + 1) > slots_.size()) {
        std::vector<std::uint64_t> old;
        old.swap(slots_);
        slots_.assign(old.size() * 2, 0);
        used_ = 0;
        for (const std::uint64_t s : old)
            if (s != 0)
                insert(s & kKeyMask, static_cast<CellHandle>(s >> kCellShift));
    }
    // A key already present gets the new cell without being counted again. Key and cell share one
    // word, the cell from kCellShift upwards.
    std::uint64_t& s = slots_[slotOf(key)];
    if (s == 0)
        ++used_;
    s = key | (static_cast<std::uint64_t>(cell) << kCellShift);
}

// ---- Results ----------------------------------------------------------------------------------

QString TransError::message() const
{
    // Number 0 comes from failFile(), whose text is already a whole message.
    return number > 0 ? QStringLiteral("Fehler ") + text : text;
}

QString Translator::noRunFileText()
{
    return QStringLiteral("Kein Simfile ausgew\u00e4hlt! Bitte ausw\u00e4hlen.");
}

// ---- Driver -----------------------------------------------------------------------------------

Translator::Translator(Pelk1glb& globals) : g_(globals) {}

// tempDir_ is still empty when no translation got past the check for a run file, and then nothing
// is released.
Translator::~Translator()
{
    if (!tempDir_.isEmpty())
        prog_.ReleaseSIMTabROM(tempDir_);
}

// Does nothing during a translation, which is still filling these tables.
void Translator::releaseTables()
{
    if (running())
        return;
    prog_.ReleaseSIMTabROM(tempDir_.isEmpty() ? ddc::withTrailingSlash(g_.CurrentDir) : tempDir_);
}

// Runs a whole translation. The callback sees the progress after each step that leaves it running;
// how it ended is told by the returned status alone, since the last step is not reported.
TranslationStatus Translator::run(const std::function<void(const TranslationProgress&)>& onStatement)
{
    if (!begin())
        return status_;
    while (step())
        if (onStatement)
            onStatement(progress_);
    return status_;
}

bool Translator::begin()
{
    // A second start, for instance from within the callback of run(), is refused and leaves the
    // running translation as it is.
    if (running())
        return false;
    error_ = TransError{};
    progress_ = TranslationProgress{};
    abbruch_ = false;
    failed_ = false;
    if (g_.Simfile.isEmpty()) {
        // A previous success must not count for a translation that never ran.
        g_.TransErrFlg = true;
        status_ = TranslationStatus::NoRunFile;
        return false;
    }
    const QString dir = ddc::withTrailingSlash(g_.CurrentDir.isEmpty() ? ddc::dirOf(g_.Simfile) : g_.CurrentDir);
    // The old directory must be released before tempDir_ is replaced, since its path is kept
    // nowhere else here.
    if (!tempDir_.isEmpty() && tempDir_ != dir)
        prog_.ReleaseSIMTabROM(tempDir_);
    tempDir_ = dir;
    // The previous program's tables go first. Its temporary files are written over by this
    // translation's, and the ones it does not write are deleted at its end (all of them when it
    // fails), so that no old file outlasts it.
    prog_.clear();
    files_.clear();
    includeLookups_.clear();
    steps_.clear();
    replayed_ = 0;

    // WorkFilePath follows the file being read during the translation; endTranslation() puts this
    // value back, on success and on failure.
    savedWorkFilePath_ = g_.WorkFilePath;
    g_.WorkFilePath = g_.Simfile;
    status_ = TranslationStatus::Running;
    pass_ = 1;
    g_.pass = 1;
    mainFile_ = loadFile(ddc::existingPathNoCase(g_.Simfile));
    // Each pass takes lineCount + 1 units. A main file of 99 lines gives 200: pass 1 shows the
    // line number, pass 2 shows 100 plus the line number.
    progress_.gaugeMax = 2 * (mainFile_->lineCount() + 1);
    startPass();
    return running();
}

// Puts the reading position, the conditions and the function count back to the start. Pass 2 needs
// this too, because replayStep() counts the functions again and sets graf_aktiv again.
void Translator::startPass()
{
    g_.TransErrFlg = false;
    TR_AKT = true;
    g_.graf_aktiv = 0;
    stopped_ = false;
    f_ = mainFile_;
    y_ = 1;
    x_ = 1;
    atLine();
    includes_.clear();
    g_.WorkFilePath = mainFile_->path();
    prog_.Regfktanz = 0;
    prog_.marke_nr = 0;
    for (std::string& s : Bed_TR)
        s.clear();
    // With this key the condition SIMU counts as defined from the first line on, as if by a DEF.
    if (g_.SIMKey == 'S')
        Bed_TR[0] = "SIMU";
    rangeCheck_ = g_.process_flg == MS && (g_.aktwbegr || g_.CGen_aktiv == 1);
    // Symbols are cleared per pass and not per function, so a name first used in one function
    // still leads to that function's cell in the later ones.
    symbols_.clear();
    progress_.pass = pass_;
    progress_.function = 1;
    progress_.statements = 0;
    progress_.inInclude = false;
    InitPtr();
}

bool Translator::step()
{
    if (!running() || inStep_)
        return false;
    // Sets inStep_ for the length of this call and clears it on each way out, so that a nested
    // call of step() is refused.
    struct Guard {
        bool& b;
        explicit Guard(bool& x) : b(x) { b = true; }
        ~Guard() { b = false; }
    } guard(inStep_);

    // A cancel takes effect between two statements, so no statement is left half done.
    if (abbruch_) {
        endTranslation(TranslationStatus::Cancelled);
        return false;
    }
    if (pass_ == 2)
        return replayStep();
    stepFlags_ = 0;
    // False need not mean an error: MN() returns it for STOP as well. In that case the step is
    // still recorded below, so that pass 2 finds its end.
    if (!Parser()) {
        if (failed_ || !running())
            return false;
    }
    // Starts the record with the position of the step's first append, then adds the state after
    // the statement. Comments and includes are recorded as well, since they move the position and
    // the progress.
    StepRecord& r = steps_.emplace_back(stepAppend_);
    r.file = f_;
    r.statements = progress_.statements;
    r.function = static_cast<std::uint8_t>(progress_.function);
    r.y = static_cast<std::int16_t>(y_);
    r.inInclude = progress_.inInclude;
    r.flags = static_cast<std::uint8_t>(stepFlags_ | (stopped_ ? kStepStop : 0));
    if (stopped_ && running())
        finishPass();
    return running();
}

bool Translator::replayStep()
{
    if (replayed_ >= steps_.size()) {
        // Cannot happen: pass 2 has as many statements as pass 1.
        failFile(QStringLiteral("Die Quelle %1 hat sich w\u00e4hrend der \u00dcbersetzung ge\u00e4ndert.").arg(g_.Simfile));
        return false;
    }
    const StepRecord& r = steps_[replayed_++];
    // A step that appended something needs a function still to be ended. With two ENDE in the
    // source, the count reaches 2 at the second one, and the next appending statement fails with
    // the position kept from pass 1. The ENDE step itself passes, because the count rises only
    // below. Comments append nothing and may follow.
    if ((r.flags & kStepAppends) && prog_.Regfktanz >= pass1Functions_) {
        // After the last "ENDE" no function takes statements.
        f_ = r.appendFile;
        y_ = r.appendLine;
        x_ = r.appendColumn;
        fail(29);
        return false;
    }
    // startPass() has set the flag back to 0, so the GRAF statements have to set it again.
    if (r.flags & kStepGraf)
        g_.graf_aktiv = 1;
    if (r.flags & kStepEnde) {
        // The function's tables are complete since pass 1: its temporary file is written now.
        const int n = ++prog_.Regfktanz;
        QString err;
        if (!prog_.SaveVerbList(n, tempDir_, &err)) {
            failFile(err);
            return false;
        }
    }
    if (f_ != r.file) {
        f_ = r.file;
        g_.WorkFilePath = f_->path();
    }
    y_ = r.y;
    progress_.statements = r.statements;
    progress_.function = r.function;
    progress_.inInclude = r.inInclude;
    // Inside an include the gauge stands still, as the line number there belongs to another file.
    if (!r.inInclude)
        progress_.gaugeValue = mainFile_->lineCount() + 1 + r.y;
    if (r.flags & kStepStop) {
        stopped_ = true;
        finishPass();
    }
    return running();
}

// Called when STOP was met. After pass 1 it starts pass 2, after pass 2 it ends the translation
// with success.
bool Translator::finishPass()
{
    if (pass_ == 1) {
        // The count has to be kept before startPass() sets it to 0. Pass 2 compares with it,
        // during the replay and at the end.
        pass1Functions_ = prog_.Regfktanz;
        replayed_ = 0;
        pass_ = 2;
        g_.pass = 2;
        startPass();
        return running();
    }
    if (prog_.Regfktanz != pass1Functions_) {
        failFile(QStringLiteral("Die Quelle %1 hat sich w\u00e4hrend der \u00dcbersetzung ge\u00e4ndert.").arg(g_.Simfile));
        return false;
    }
    // Every function's tables are in memory, and its temporary file holds them as they are.
    removeTempFiles(tempDir_, prog_.Regfktanz + 1);
    g_.pass = 3;
    progress_.gaugeValue = progress_.gaugeMax;
    endTranslation(TranslationStatus::Succeeded);
    return true;
}

// Keeps the first error only and ends the translation. Without a line and column it takes the
// current reading position. Afterwards f_ is null and the source files are gone, so the caller
// must neither read on nor use a term it still holds.
void Translator::fail(int number, int line, int column)
{
    if (failed_)
        return;
    failed_ = true;
    error_.number = number;
    error_.text = transErrText(number);
    // File and position must be taken before endTranslation() below, which resets f_.
    error_.file = f_ ? f_->path() : g_.Simfile;
    error_.line = line >= 0 ? line : y_;
    error_.column = column >= 0 ? column : x_;
    error_.pass = pass_;
    endTranslation(TranslationStatus::Failed);
}

// For errors without a number and a source position, such as a temporary file that could not be
// written. Like fail() it keeps an error already set.
void Translator::failFile(const QString& message)
{
    if (failed_)
        return;
    failed_ = true;
    error_ = TransError{};
    error_.number = 0;
    error_.text = message;
    error_.pass = pass_;
    endTranslation(TranslationStatus::Failed);
}

// The single way out of a running translation, for success, failure and cancel. It clears what
// belongs to the source, while the finished tables stay in prog_ only after a success.
void Translator::endTranslation(TranslationStatus s)
{
    status_ = s;
    if (s == TranslationStatus::Succeeded) {
        g_.TransErrFlg = false;
    } else {
        // No half-built program may remain to be simulated or sent.
        prog_.ReleaseSIMTabROM(tempDir_);
        g_.TransErrFlg = true;
    }
    g_.WorkFilePath = savedWorkFilePath_;
    // Working buffers and line buffers.
    std::vector<CRefListType>().swap(workCRef_);
    std::vector<marke_type_rec>().swap(marke_);
    steps_.clear();  // keeps its room for the next translation
    clearLabels();
    symbols_.clear();
    includes_.clear();
    // The plain pointers go before files_, which owns the source files they point to.
    f_ = nullptr;
    mainFile_ = nullptr;
    files_.clear();
    includeLookups_.clear();
}

// ---- Files ------------------------------------------------------------------------------------

const SourceFile* Translator::loadFile(const QString& path)
{
    // Each path is loaded once per translation, so a file included several times is read once. The
    // map holds the files by unique_ptr, so the returned pointer stays valid when further files
    // are added.
    std::string key = path.toStdString();
    auto it = files_.find(key);
    if (it != files_.end())
        return it->second.get();
    auto f = std::make_unique<SourceFile>(SourceFile::load(path));
    const SourceFile* p = f.get();
    files_.emplace(std::move(key), std::move(f));
    return p;
}

const SourceFile* Translator::openInclude(const std::string& name)
{
    // The same include statement resolves the same way in both passes.
    std::string key = f_->path().toStdString();
    // The zero byte keeps path and name apart; without it "ab" with "c" and "a" with "bc" would
    // give the same key.
    key.push_back('\0');
    key += name;
    auto it = includeLookups_.find(key);
    if (it != includeLookups_.end())
        return it->second;
    const SourceFile* result = nullptr;
    const QString local = ddc::fromCp1252(name);
    if (!local.isEmpty()) {
        // The name is looked up from the directory of the file that holds the include statement,
        // not from that of the main file. f_ must therefore still be the including file.
        const QString path = ddc::resolvePathNoCase(ddc::dirOf(f_->path()), local);
        if (!path.isEmpty() && QFileInfo(path).isFile()) {
            const SourceFile* sf = loadFile(path);
            if (sf->exists())
                result = sf;
        }
    }
    // A name that was not found is kept as well, as null, and is not searched again.
    includeLookups_.emplace(std::move(key), result);
    return result;
}

// ---- Reading primitives -----------------------------------------------------------------------

bool Translator::lineEndOk()
{
    // Text past column 80 is dropped. That is harmless for blanks (no remainder is kept then)
    // and for a comment; anything else would cut a statement.
    const std::string_view r = f_->remainder(y_);
    if (r.empty())
        return true;
    // Accepts a remainder that starts, after blanks, with "!" and ";", blanks between the two
    // allowed: a comment that begins past the limit.
    std::size_t i = 0;
    while (i < r.size() && isBlankOrTab(r[i]))
        ++i;
    if (i < r.size() && r[i] == '!') {
        ++i;
        while (i < r.size() && isBlankOrTab(r[i]))
            ++i;
        if (i < r.size() && r[i] == ';')
            return true;
    }
    fail(22, y_, kMaxLineChars + 1);
    return false;
}

bool Translator::termCutOk()
{
    // For a term that reaches the end of the kept part of its line. It is complete only if the
    // dropped text starts with a byte that ends a term. A "12.5" whose "5" was dropped would
    // otherwise be read as "12.".
    const std::string_view r = f_->remainder(y_);
    if (r.empty() || isBlankOrTab(r[0]) || r[0] == ';')
        return true;
    fail(22, y_, kMaxLineChars + 1);
    return false;
}

// Moves to the next byte that is neither a blank nor a tabulator, over line ends and out of
// included files. x_ counts from 1 and ll_ is the length of the line, so x_ = ll_ + 1 means that
// the line is used up.
inline bool Translator::skipToTerm()
{
    for (;;) {
        if (x_ <= ll_)
            x_ = static_cast<int>(skipBlanks(lp_ + (x_ - 1), lp_ + ll_, bytesEnd_) - lp_) + 1;
        if (x_ <= ll_)
            return true;
        // Before a line is left, its dropped part must be known to hold no statement text.
        if (!lineEndOk())
            return false;
        if (y_ < f_->lineCount()) {
            ++y_;
            x_ = 1;
            atLine();
            continue;
        }
        if (f_->textBeyondLastLine()) {
            fail(22, kMaxSourceLines + 1, 1);
            return false;
        }
        if (!includes_.empty()) {
            // End of an included file: reading goes on after the include statement.
            const IncludeFrame fr = includes_.back();
            // The frame is copied before the pop, as it supplies the position. That position lies
            // right behind the file name, so the rest of the include's line is still read.
            includes_.pop_back();
            f_ = fr.file;
            y_ = fr.y;
            x_ = fr.x;
            atLine();
            g_.WorkFilePath = f_->path();
            continue;
        }
        // The main file has ended while a term is still wanted, as happens without a STOP.
        fail(10);
        return false;
    }
}

// Gives a view into the line's own bytes, not a copy. The term is empty when a ";" stands at the
// reading position: x_ then stays where it is. Callers must cope with that, as
// readIdentifierTerm() does.
inline bool Translator::readTerm(std::string_view& term)
{
    if (!skipToTerm())
        return false;
    const char* const start = lp_ + (x_ - 1);
    const char* const end = lp_ + ll_;
    const char* const p = termEnd(start, end, bytesEnd_);
    term = std::string_view(start, static_cast<std::size_t>(p - start));
    x_ += static_cast<int>(p - start);
    if (p == end && !termCutOk())
        return false;
    return true;
}

// Takes the ";" in front of a parameter. It may stand on a later line of the same file, but an
// included file is not left to find it: a statement that still lacks its ";" at the end of the
// file fails.
inline bool Translator::expectSemicolon()
{
    for (;;) {
        // Only the blank counts here; a tabulator before the ";" is an error.
        while (x_ <= ll_ && lp_[x_ - 1] == ' ')
            ++x_;
        if (x_ <= ll_) {
            if (lp_[x_ - 1] != ';') {
                fail(19);
                return false;
            }
            ++x_;
            return true;
        }
        if (!lineEndOk())
            return false;
        if (y_ < f_->lineCount()) {
            ++y_;
            x_ = 1;
            atLine();
            continue;
        }
        if (f_->textBeyondLastLine())
            fail(22, kMaxSourceLines + 1, 1);
        else
            fail(22);
        return false;
    }
}

inline bool Translator::readIdentifierTerm(std::string_view& term)
{
    if (!expectSemicolon() || !readTerm(term))
        return false;
    // An empty term, as from ";;", counts as a blank and fails like any other wrong start. Only
    // the first character is checked.
    const char c = term.empty() ? ' ' : term[0];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
    if (!ok) {
        fail(13);
        return false;
    }
    return true;
}

bool Translator::readIdentifier(std::string& id)
{
    std::string_view term;
    if (!readIdentifierTerm(term))
        return false;
    id = upper(term);
    return true;
}

inline bool Translator::readConstantTerm(std::string_view& term)
{
    return expectSemicolon() && readTerm(term);
}

// Gives the 48-bit form and its value. v is decoded from r, so later tests for zero and for the
// range see the rounded number that the table gets.
inline bool Translator::readReal48(ddc::Real48Bytes& r, double& v)
{
    std::string_view term;
    if (!readConstantTerm(term))
        return false;
    // A term that is no number, or a number that a 48-bit real cannot hold.
    if (!ddc::parseReal48(term, r)) {
        fail(6);
        return false;
    }
    v = ddc::decodeReal48(r);
    return true;
}

bool Translator::readInteger(std::int64_t& v)
{
    std::string_view term;
    if (!readConstantTerm(term))
        return false;
    if (wholeNumber(term, v))
        return true;
    // It must be a real constant first, then a whole number in the 32-bit range.
    long double lv;
    // Tells two errors apart: "2.5" is a real number but not a whole one and gives 7, while "abc"
    // is no number and gives 6.
    fail(ddc::parseReal(term, lv) ? 7 : 6);
    return false;
}

bool Translator::skipCommentLine()
{
    if (y_ >= f_->lineCount()) {
        // The rest of the last line cannot be skipped to a next line of this file.
        fail(22);
        return false;
    }
    // The rest of the line is dropped without lineEndOk(), since a comment may run past the last
    // kept column.
    ++y_;
    x_ = 1;
    atLine();
    return true;
}

// ---- Appends ----------------------------------------------------------------------------------

inline bool Translator::rangeOk(double v)
{
    if (rangeCheck_ && std::fabs(v) >= 32.0) {
        fail(25);
        return false;
    }
    return true;
}

bool Translator::takeFailed()
{
    fail(14);
    return false;
}

// Reserves `size` bytes at the end of a table and moves its position on. `at` is valid only until
// the next take() for the same table, as the buffer may move when it grows. The bytes may still
// hold values of an earlier function, so the caller has to write all of them.
inline bool Translator::take(Table table, std::int32_t& pos, int size, std::uint8_t*& at)
{
    at = nullptr;
    const std::int32_t next = pos + size;
    if (next > kMaxTableBytes)
        return takeFailed();
    // Only the first append of a step is noted; step() stores it, and replayStep() uses it as the
    // error position for a statement behind the last ENDE.
    if ((stepFlags_ & kStepAppends) == 0) {
        stepFlags_ |= kStepAppends;
        stepAppend_.appendFile = f_;
        stepAppend_.appendLine = static_cast<std::int16_t>(y_);
        stepAppend_.appendColumn = static_cast<std::uint8_t>(x_);
    }
    Bytes& b = stage_[static_cast<std::size_t>(table)];
    // Growing to at least twice the size keeps copying rare. The buffer is usually longer than the
    // table, whose true length is the position alone.
    if (static_cast<std::size_t>(next) > b.size())
        b.resize(std::max<std::size_t>(static_cast<std::size_t>(next), 2 * b.size()));
    at = b.data() + pos;
    pos = next;
    return true;
}

inline bool Translator::appendOpcode(std::uint16_t word)
{
    std::uint8_t* at;
    if (!take(kReihe, reihePos_, 2, at))
        return false;
    if (at)
        ddc::putU16(at, word);
    // Counted for resolveBranch(), which derives a label's number from it.
    if (word == cmd::PVE)
        ++pveWords_;
    return true;
}

inline bool Translator::appendParam(TypeSet typ, std::int16_t value)
{
    std::uint8_t* at;
    if (!take(kSTO, stoPos_, paramEntrySize(typ), at))
        return false;
    if (at)
        putParamInt(at, typ, value);
    return true;
}

inline bool Translator::appendAdrs(CellHandle h)
{
    std::uint8_t* at;
    if (!take(kSTO, stoPos_, paramEntrySize(ADRS), at))
        return false;
    if (at)
        putParamAdrs(at, h);
    return true;
}

inline bool Translator::appendReal(const ddc::Real48Bytes& r, double v, bool checkRange)
{
    std::uint8_t* at;
    // The range is tested first, so a refused value reserves no bytes.
    if ((checkRange && !rangeOk(v)) || !take(kSTO, stoPos_, paramEntrySize(REA), at))
        return false;
    if (at)
        putParamReal(at, r);
    return true;
}

// For values calculated here, such as reciprocals, which can leave the range of a 48-bit real
// although their source did not: 1 / 3e-39 is about 3.3e38, while such a real ends near 1.7e38.
bool Translator::appendRealValue(long double v)
{
    if (!std::isfinite(v) || std::fabs(v) > static_cast<long double>(ddc::kReal48Max)) {
        fail(25);
        return false;
    }
    const ddc::Real48Bytes r = ddc::encodeReal48(v);
    // Passes on the decoded form, so the range check sees the value as stored, not the more
    // precise one.
    return appendReal(r, ddc::decodeReal48(r));
}

// Adds a symbol's initial value to the ASTO table. symbolParam() takes the address of the cell
// from the position before this call.
inline bool Translator::appendCell(const ddc::Real48Bytes& r, double v)
{
    std::uint8_t* at;
    if (!rangeOk(v) || !take(kASTO, astoPos_, reallength, at))
        return false;
    if (at)
        std::memcpy(at, r.data(), reallength);
    return true;
}

// Adds a start value to the ASO table, the working cells of a statement. resolveBranch() counts
// these cells by the distance between two positions.
inline bool Translator::appendWorking(const ddc::Real48Bytes& r, double v)
{
    std::uint8_t* at;
    if (!rangeOk(v) || !take(kASO, asoPos_, reallength, at))
        return false;
    if (at)
        std::memcpy(at, r.data(), reallength);
    return true;
}

// ---- Functions --------------------------------------------------------------------------------

bool Translator::InitPtr()
{
    workCRef_.clear();
    workCRef_.reserve(256);
    marke_.clear();
    marke_.reserve(maxmarke);
    return ResetPtr(prog_.Regfktanz);
}

// Opens function n + 1 when n are finished. The staging buffers are not cleared; setting the
// positions to 0 is enough, as new bytes overwrite the old ones. The symbols stay known on purpose
// of the pass-wide lookup in symbolParam().
bool Translator::ResetPtr(int n)
{
    fn_ = n + 1;
    progress_.function = fn_;
    workCRef_.clear();
    workCRef_.reserve(1024);
    marke_.clear();
    clearLabels();
    prog_.marke_nr = 0;
    stoPos_ = astoPos_ = asoPos_ = reihePos_ = 0;
    pveWords_ = 0;
    return true;
}

bool Translator::endFunction()
{
    // Pass 1 only (pass 2 plays the end of the function back): the tables at their lengths, with
    // the values stored and the branches resolved; the engine's tables zero.
    const int n = ++prog_.Regfktanz;
    VerbRecType& v = prog_.verb(n);
    v.STO1Len = static_cast<std::int16_t>(stoPos_);
    v.ASTO1Len = static_cast<std::int16_t>(astoPos_);
    v.ASO1Len = static_cast<std::int16_t>(asoPos_);
    v.Reihe1Len = static_cast<std::int16_t>(reihePos_);
    // The length must be taken before workCRef_ is moved into the record below.
    v.CRefLen = static_cast<std::int32_t>(workCRef_.size()) * CRefListLength;
    // Copies just the used bytes, since a staging buffer may be longer and may hold the remains of
    // a longer function.
    auto built = [this](Table t, std::int32_t len) {
        const Bytes& b = stage_[static_cast<std::size_t>(t)];
        return Bytes(b.begin(), b.begin() + len);
    };
    v.STO1adr = built(kSTO, stoPos_);
    v.ASTO0adr = built(kASTO, astoPos_);
    v.ASO1adr = built(kASO, asoPos_);
    v.Reihe1adr = built(kReihe, reihePos_);
    v.ASO0adr.assign(static_cast<std::size_t>(asoPos_), 0);
    v.ASTO1adr.assign(static_cast<std::size_t>(astoPos_), 0);
    v.CRefadr = std::move(workCRef_);
    // The record gets maxmarke entries whatever the number of branches; those without a branch
    // stay at their default.
    v.marke1adr.assign(maxmarke, marke1_type_rec{});
    for (std::size_t i = 0; i < marke_.size() && i < v.marke1adr.size(); ++i) {
        const marke_type_rec& m = marke_[i];
        v.marke1adr[i] = marke1_type_rec{m.reihe_, m.STO_, m.ASO_, m.neu_nr};
    }
    v.symbolTablesAllocated = true;
    v.runTablesAllocated = true;
    stepFlags_ |= kStepEnde;
    return true;
}

// Fills the six placeholders of a branch once its label is reached, from what was appended in
// between. The results are counts of entries and words, not byte distances.
void Translator::resolveBranch(marke_type_rec& m)
{
    m.found = true;
    Bytes& sto = stage_[kSTO];
    // Count the entries from the first placeholder up to the label.
    int cA = 0, cI = 0, cD = 0, cR = 0;
    std::size_t p = static_cast<std::size_t>(m.STO_);
    const std::size_t end = static_cast<std::size_t>(stoPos_);
    // Walks the entries by their type byte. The first six are the branch's own placeholders and
    // are followed by its real parameter, which the formulas below take off again.
    while (p < end) {
        const std::uint8_t typ = sto[p];
        switch (typ) {
        case ADRS: ++cA; break;
        case INTG: case MASK: ++cI; break;
        case DISP: ++cI; ++cD; break;
        case REA: ++cR; break;
        default: break;
        }
        const int size = paramEntrySize(typ);
        // An unknown type has no size; without this exit the loop would not move on.
        if (size == 0)
            break;
        p += static_cast<std::size_t>(size);
    }
    const int dReihe = reihePos_ - m.reihe_;
    const int dAso = asoPos_ - m.ASO_;
    const int v1 = cA;
    // Both counters include the branch's own six DISP entries. Each further branch in between adds
    // six more, of which half are taken off, so it counts as three. With one INTG and one such
    // branch in between, cI is 13 and cD is 12: 13 - 6 - 3 = 4.
    const int v2 = cI - 6 - (cD - 6) / 2;
    // The branch's own real is not counted: with one more REA before the label cR is 2 and v3 is
    // 1.
    const int v3 = cR > 0 ? cR - 1 : 0;
    const int values[6] = {v1, v2, v3, v1 + v2 + v3, dAso / reallength, dReihe / integerlength};
    for (int k = 0; k < 6; ++k) {
        // A placeholder takes three bytes, so the k-th one starts 3 * k bytes behind the first.
        const std::size_t at = static_cast<std::size_t>(m.STO_) + static_cast<std::size_t>(3 * k);
        if (at + 3 <= sto.size())
            putParamInt(sto.data() + at, DISP, low16(values[k]));
    }
    // From here on the fields change their meaning: reihe_ and ASO_ turn from start positions into
    // distances in bytes, and STO_ becomes the position of the label. A branch must therefore not
    // be resolved twice, which cmdMark() prevents by way of `found`.
    m.reihe_ = dReihe;
    m.STO_ = stoPos_;
    m.ASO_ = dAso;
    // One more than the number of PVE words so far in this function: after two branches the label
    // gets 3.
    m.neu_nr = 1 + pveWords_;
}

// ---- Statements -------------------------------------------------------------------------------

bool Translator::Parser()
{
    std::string_view term;
    if (!readTerm(term))
        return false;
    const int k = matchCommand(term);
    if (k == 0) {
        fail(4);
        return false;
    }
    return MN(k);
}

// Carries out one command. Its parameters are read in the order in which they stand in the source,
// and mostly appended as they are read, so the order of the calls in a case fixes both the syntax
// and the table layout.
bool Translator::MN(int command)
{
    // The command word goes in before any parameter is read, so the words keep the order of the
    // statements.
    if (cmd::isFunctionBlock(command) && !appendOpcode(static_cast<std::uint16_t>(command)))
        return false;
    bool ok = true;
    switch (command) {
    case cmd::EIDA: case cmd::P:
        ok = paramR();
        break;
    case cmd::EING: case cmd::AUSG: case cmd::PSU1: case cmd::PSUM: case cmd::NSU1: case cmd::NSUM:
    case cmd::MUSI: case cmd::DISI:
        ok = paramS();
        break;
    case cmd::AD: case cmd::DA: case cmd::MFKT: case cmd::EA: case cmd::ADIL: case cmd::ADI: case cmd::DAIL:
    case cmd::DAI: case cmd::ADL: case cmd::DAL: case cmd::ZGEB: case cmd::SNLL: case cmd::SNLS:
        ok = paramN();
        break;
    case cmd::GRWM: case cmd::BEGR:
        ok = paramR() && paramR() && paramO();
        break;
    case cmd::FEHA:
        ok = paramN() && paramV() && paramO() && paramB() && paramN();
        break;
    case cmd::ZWSP: case cmd::WURZ: case cmd::NOT:
        break;
    case cmd::RESP:
        // A word has two bytes, so a single RESP brings the table to a multiple of four: from 6 to
        // 8. At 8 nothing is added.
        if (reihePos_ % 4 != 0)
            ok = appendOpcode(cmd::RESP);
        break;
    case cmd::PVE:
        ok = cmdPVE();
        break;
    case cmd::LOFI: {
        ok = paramR();
        ddc::Real48Bytes r;
        double v;
        // One number from the source fills three working cells with the same start value.
        if (ok)
            ok = readReal48(r, v) && appendWorking(r, v) && appendWorking(r, v) && appendWorking(r, v);
        break;
    }
    case cmd::I: case cmd::D:
        ok = paramR() && paramW();
        break;
    case cmd::GP:
        ok = cmdGP();
        break;
    case cmd::PVN:
        ok = cmdPVN();
        break;
    case cmd::GZ:
        ok = cmdGZ();
        break;
    case cmd::GRAF:
        g_.graf_aktiv = 1;
        stepFlags_ |= kStepGraf;
        break;
    case cmd::INTF:
        ok = paramN() && paramN();
        break;
    case cmd::LD: case cmd::AND: case cmd::OR: case cmd::XOR: case cmd::SP:
        ok = paramN() && paramB();
        break;
    case cmd::CondB:
        ok = cmdCond();
        break;
    case cmd::Mark:
        ok = cmdMark();
        break;
    case cmd::Include:
        ok = cmdInclude();
        break;
    case cmd::Comment:
        ok = cmdComment();
        break;
    case cmd::ENDE:
        ok = cmdENDE();
        break;
    case cmd::STOP:
        stopped_ = true;
        break;
    default:
        break;
    }
    // A failure ends the translation, so the progress below must not be touched afterwards; step()
    // needs the state that the error left.
    if (!ok || failed_ || !running())
        return false;
    if (command != cmd::Include && command != cmd::Comment)
        ++progress_.statements;
    progress_.function = prog_.Regfktanz + 1;
    progress_.inInclude = !includes_.empty();
    if (!progress_.inInclude)
        progress_.gaugeValue = y_;
    // False after STOP too; step() tells this from an error by failed_.
    return !stopped_;
}

inline bool Translator::paramR()
{
    ddc::Real48Bytes r;
    double v;
    return readReal48(r, v) && appendReal(r, v);
}

inline bool Translator::paramN()
{
    std::int64_t v;
    return readInteger(v) && appendParam(INTG, low16(v));
}

bool Translator::paramV()
{
    std::int64_t v;
    if (!readInteger(v))
        return false;
    const std::uint16_t u = static_cast<std::uint16_t>(v & 0xFFFF);
    // Allowed are 0, 1 and 2. The test uses the unsigned low 16 bits, so a -1 turns into 65535 and
    // is refused by the same comparison.
    if (u > 2) {
        fail(20);
        return false;
    }
    return appendParam(INTG, low16(v));
}

bool Translator::paramB()
{
    std::int64_t v;
    if (!readInteger(v))
        return false;
    const int k = static_cast<int>(v & 0xFF);
    if (k < 1 || k > 16) {
        fail(21);
        return false;
    }
    // Turns a bit number from 1 to 16 into a mask with that one bit: 1 gives 1, 5 gives 16, and 16
    // gives -32768, the top bit of a signed 16-bit value.
    return appendParam(MASK, low16(1LL << (k - 1)));
}

// The two kinds of symbol parameter differ only at a symbol's first use: paramS() then reads an
// initial value from the source, paramO() starts the cell at zero.
bool Translator::paramS() { return symbolParam(true); }
bool Translator::paramO() { return symbolParam(false); }

inline bool Translator::paramW()
{
    ddc::Real48Bytes r;
    double v;
    return readReal48(r, v) && appendWorking(r, v);
}

bool Translator::symbolParam(bool withInitialValue)
{
    std::string_view term;
    if (!readIdentifierTerm(term))
        return false;
    const std::uint64_t key = symbolKey(term);
    // A known symbol adds only its address. No initial value is read for it, so none may follow in
    // the source.
    if (const CellHandle known = symbols_.find(key); known != kNoCell)
        return appendAdrs(known);
    // A new symbol of the current function: its cell is the next free one.
    const CellHandle h = makeCellHandle(fn_, astoPos_);
    // The handle is made from astoPos_ while the cell does not exist yet, so no other cell may be
    // added between this point and appendCell() below.
    if (!appendAdrs(h))
        return false;
    if (static_cast<int>(workCRef_.size()) >= kWorkCRefEntries) {
        fail(14);
        return false;
    }
    CRefListType e;
    // The key holds the first four characters in upper case.
    const std::size_t n = static_cast<std::size_t>(key >> 32);
    e.Symb.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        e.Symb[i] = static_cast<char>((key >> (8 * i)) & 0xFF);
    e.Symbadr = h;
    workCRef_.push_back(std::move(e));
    symbols_.insert(key, h);
    if (!withInitialValue)
        return appendCell(ddc::Real48Bytes{}, 0.0);
    ddc::Real48Bytes r;
    double v;
    return readReal48(r, v) && appendCell(r, v);
}

// Reads m, n, two reals that must not be zero, m further reals and then a0 to an. The table gets
// another order: m, n, the reciprocal of the first real, the second, the m reals, the first real
// itself, 1/an, and a(n-1) down to a0. With m = 1 and n = 2 this makes nine entries and four
// working cells.
bool Translator::cmdGP()
{
    std::int64_t m, n;
    if (!readInteger(m))
        return false;
    if (m < 0) {
        fail(7);
        return false;
    }
    if (!appendParam(INTG, low16(m)) || !readInteger(n))
        return false;
    // The upper limit keeps the index within the arrays below, which hold a0 to a20.
    if (n < 0 || n > kMaxGpDenominator) {
        fail(7);
        return false;
    }
    if (!appendParam(INTG, low16(n)))
        return false;
    ddc::Real48Bytes taR, r;
    double ta, v;
    if (!readReal48(taR, ta))
        return false;
    if (ta == 0.0) {
        fail(16);
        return false;
    }
    if (!appendRealValue(1.0L / static_cast<long double>(ta)))
        return false;
    if (!readReal48(r, v))
        return false;
    if (v == 0.0) {
        fail(16);
        return false;
    }
    if (!appendReal(r, v))
        return false;
    for (std::int64_t i = 1; i <= m; ++i)
        if (!paramR())
            return false;
    // The a values have to be kept until all are read, since the table takes them from the last to
    // the first and behind ta.
    std::array<ddc::Real48Bytes, kMaxGpDenominator + 1> aR;
    std::array<double, kMaxGpDenominator + 1> a{};
    for (std::int64_t i = 0; i <= n; ++i)
        if (!readReal48(aR[static_cast<std::size_t>(i)], a[static_cast<std::size_t>(i)]))
            return false;
    if (!appendReal(taR, ta))
        return false;
    const std::size_t un = static_cast<std::size_t>(n);
    // Checked before the division that follows.
    if (a[un] == 0.0) {
        fail(16);
        return false;
    }
    if (!appendRealValue(1.0L / static_cast<long double>(a[un])))
        return false;
    for (std::int64_t i = n - 1; i >= 0; --i) {
        const std::size_t ui = static_cast<std::size_t>(i);
        // a1 and a0 must not be zero either, while a zero in a2 up to a(n-1) is accepted.
        if (i <= 1 && a[ui] == 0.0) {
            fail(16);
            return false;
        }
        if (!appendReal(aR[ui], a[ui]))
            return false;
    }
    // The working cells all start at zero. There is one for each of the m + n + 1 places.
    for (std::int64_t i = 0; i < m + n + 1; ++i)
        if (!appendWorking(ddc::Real48Bytes{}, 0.0))
            return false;
    return true;
}

// Stores the total, m + 1 and n, then that many reals in source order. For m = 2 and n = 1 the
// entries are 4, 3, 1 and four reals, with five working cells at zero.
bool Translator::cmdGZ()
{
    std::int64_t m, n;
    if (!readInteger(m))
        return false;
    if (m < 0) {
        fail(7);
        return false;
    }
    if (!readInteger(n))
        return false;
    if (n < 0) {
        fail(7);
        return false;
    }
    // Added in 64 bits, so two large counts do not overflow. A count too high for the source ends
    // with an error in paramR(), at the latest when the table is full.
    const std::int64_t total = m + 1 + n;
    if (!appendParam(INTG, low16(total)) || !appendParam(INTG, low16(m + 1)) || !appendParam(INTG, low16(n)))
        return false;
    for (std::int64_t i = 0; i < total; ++i)
        if (!paramR())
            return false;
    for (std::int64_t i = 0; i < m + n + 2; ++i)
        if (!appendWorking(ddc::Real48Bytes{}, 0.0))
            return false;
    return true;
}

// Two groups of reals, each led by twice its number: for k = 3 the table gets 6, three reals, 8
// and four reals.
bool Translator::cmdPVN()
{
    std::int64_t k;
    if (!readInteger(k))
        return false;
    if (k < 0) {
        fail(7);
        return false;
    }
    if (!appendParam(INTG, low16(2 * k)))
        return false;
    for (std::int64_t i = 0; i < k; ++i)
        if (!paramR())
            return false;
    if (!appendParam(INTG, low16(2 * k + 2)))
        return false;
    for (std::int64_t i = 0; i <= k; ++i)
        if (!paramR())
            return false;
    return true;
}

// Records a branch whose label comes later. Its target is not known yet, so six DISP entries with
// 0 hold the place until cmdMark() finds the label and resolveBranch() fills them.
bool Translator::cmdPVE()
{
    std::string label;
    if (!readIdentifier(label))
        return false;
    if (static_cast<int>(marke_.size()) >= maxmarke) {
        fail(18);
        return false;
    }
    marke_type_rec m;
    // Labels keep their whole length, unlike symbols, which are told apart by four characters.
    m.symb = std::move(label);
    m.reihe_ = reihePos_;
    // Must be taken before the placeholders are appended, since resolveBranch() finds them from
    // here.
    m.STO_ = stoPos_;
    m.ASO_ = asoPos_;
    const std::size_t b = labelHash(m.symb) % kLabelBuckets;
    const int index = static_cast<int>(marke_.size());
    // Branches of one bucket are chained by index, not by pointer, because marke_ is a growing
    // vector. New ones go to the tail, so cmdMark() meets them in the order of recording.
    if (labelHead_[b] < 0)
        labelHead_[b] = index;
    else
        marke_[static_cast<std::size_t>(labelTail_[b])].nextSameBucket = index;
    labelTail_[b] = index;
    marke_.push_back(std::move(m));
    for (int i = 0; i < 6; ++i)
        if (!appendParam(DISP, 0))
            return false;
    return paramR();
}

// Places a label and resolves the branches recorded for it. Branches lead only forward: a label
// that no earlier PVE of the same function names gives error 17.
bool Translator::cmdMark()
{
    std::string_view term;
    if (!expectSemicolon() || !readTerm(term))
        return false;
    const std::string label = upper(term);
    // Every pending branch with this label is placed here, in the order of recording; a branch
    // placed before means the label is placed twice.
    bool any = false;
    for (int i = labelHead_[labelHash(label) % kLabelBuckets]; i >= 0;) {
        marke_type_rec& m = marke_[static_cast<std::size_t>(i)];
        i = m.nextSameBucket;
        // Different labels can share a bucket, so the text itself has to be compared.
        if (m.symb != label)
            continue;
        if (m.found) {
            fail(17);
            return false;
        }
        resolveBranch(m);
        any = true;
    }
    if (!any) {
        fail(17);
        return false;
    }
    return true;
}

void Translator::clearLabels()
{
    labelHead_.fill(-1);
    labelTail_.fill(-1);
}

// Carries out DEF, UNDEF, IF, IFNO and END. Names count by their first four characters. When a
// condition is not met, the text up to its END is passed over within this same step.
bool Translator::cmdCond()
{
    std::string_view term;
    if (!expectSemicolon() || !readTerm(term))
        return false;
    const std::string kw = upper(term);
    std::string id;
    if (kw == "DEF") {
        if (!readIdentifier(id))
            return false;
        const std::string s4 = id.substr(0, 4);
        // An empty string marks a free place. A name defined twice takes two places, which is why
        // UNDEF clears every match and not just the first.
        auto slot = std::find_if(Bed_TR.begin(), Bed_TR.end(), [](const std::string& s) { return s.empty(); });
        if (slot == Bed_TR.end()) {
            fail(27);
            return false;
        }
        *slot = s4;
    } else if (kw == "UNDEF") {
        if (!readIdentifier(id))
            return false;
        const std::string s4 = id.substr(0, 4);
        for (std::string& s : Bed_TR)
            if (s == s4)
                s.clear();
    } else if (kw == "IF" || kw == "IFNO") {
        if (!readIdentifier(id))
            return false;
        const std::string s4 = id.substr(0, 4);
        const bool defined = std::find(Bed_TR.begin(), Bed_TR.end(), s4) != Bed_TR.end();
        // There is one flag and no stack, so an END closes whatever condition is open.
        TR_AKT = kw == "IF" ? defined : !defined;
    } else if (kw == "END") {
        TR_AKT = true;
    } else {
        fail(28);
        return false;
    }
    if (!TR_AKT)
        return skipConditional();
    return true;
}

bool Translator::skipConditional()
{
    for (;;) {
        std::string_view term;
        if (!readTerm(term))
            return false;
        const int k = matchCommand(term);
        if (k == 0) {
            fail(4);
            return false;
        }
        if (!expectSemicolon())
            return false;
        if (k < cmd::CondB) {
            fail(29);
            return false;
        }
        // A comment's text must be dropped as a whole line; read as terms, its words would be
        // taken for commands.
        if (k == cmd::Comment) {
            if (!skipCommentLine())
                return false;
            continue;
        }
        // A function may not end inside text that is passed over.
        if (k == cmd::ENDE) {
            fail(26);
            return false;
        }
        if (!readTerm(term))
            return false;
        const std::string next = upper(term);
        // The name is read so that it is not taken for the next command, but the list of
        // conditions stays unchanged.
        if (next == "DEF" || next == "UNDEF") {
            std::string id;
            if (!readIdentifier(id))
                return false;
        } else if (next == "END") {
            TR_AKT = true;
            return true;
        }
    }
}

bool Translator::cmdInclude()
{
    std::string_view term;
    if (!expectSemicolon() || !readTerm(term))
        return false;
    // The number of open includes plus one is the current level. At level 10 nine includes are
    // open and a further one is refused.
    if (static_cast<int>(includes_.size()) + 1 >= kMaxIncludeLevel) {
        // An include at the tenth level would be dropped with all its statements.
        fail(22);
        return false;
    }
    const SourceFile* inc = openInclude(std::string(term));
    if (!inc) {
        fail(24);
        return false;
    }
    // Saves the place behind the file name, where skipToTerm() goes on once the included file is
    // used up.
    includes_.push_back(IncludeFrame{f_, y_, x_});
    f_ = inc;
    y_ = 1;
    x_ = 1;
    atLine();
    g_.WorkFilePath = f_->path();
    return true;
}

bool Translator::cmdComment()
{
    return expectSemicolon() && skipCommentLine();
}

// Ends a function: pads and closes the word table, stores the time value, hands the tables over
// and opens the next function.
bool Translator::cmdENDE()
{
    if (prog_.Regfktanz >= maxRegfkt) {
        fail(15);
        return false;
    }
    // Padding first makes the ENDE word start at a multiple of four bytes.
    if (reihePos_ % 4 != 0 && !appendOpcode(cmd::RESP))
        return false;
    if (!appendOpcode(cmd::ENDE))
        return false;
    ddc::Real48Bytes r;
    double v;
    if (!readReal48(r, v))
        return false;
    // Kept per function outside the tables and not subject to the range check.
    prog_.Tape[static_cast<std::size_t>(fn_ - 1)] = v;
    if (!TR_AKT) {
        fail(26);
        return false;
    }
    if (!endFunction())
        return false;
    // A branch still without its label has nowhere to lead, so the first such one is reported by
    // name.
    for (const marke_type_rec& m : marke_) {
        if (m.found)
            continue;
        // The label is shown after the text, the whole cut to 40 characters.
        std::string t(transErrBytes(23));
        // The text must be complete before fail(), which empties marke_ and with it the entry m
        // refers to. The message is then set over the plain one that fail() stored.
        t += ':';
        t += m.symb;
        if (t.size() > 40)
            t.resize(40);
        fail(23);
        error_.text = ddc::fromCp1252(t);
        return false;
    }
    return ResetPtr(prog_.Regfktanz);
}

} // namespace zeptor
