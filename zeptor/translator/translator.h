#pragma once
// The translator of the control language, in two passes over the run file (and its includes):
// pass 1 reads the text and builds the tables of every controller function with their values,
// the forward branches resolved; pass 2, which would read the same text with the same grammar,
// plays back what pass 1 recorded of each statement (progress, files, the errors only pass 2
// reports) and writes each function's temporary file "rfkt<n>.tmp" in the project directory once,
// at its "ENDE". It leaves the translated program (TranslatedProgram) in memory, or reports the
// first error with its number, file, line and column.
//
// It needs no window. A caller either runs it in one go (run()) or steps it one statement at a
// time (begin(), then step() until it returns false), so that a dialog can drive it from the event
// loop and cancel it between statements. It shows no message itself: the result says what to show.
//
// Globals used: Simfile, SIMKey ('S': "SIMU" is defined for conditional translation), CurrentDir
// (the directory of the temporary files), process_flg, aktwbegr and CGen_aktiv (the range check of
// reals for the controller). Globals set: TransErrFlg, pass (1, 2; 3 after success), graf_aktiv,
// and WorkFilePath (the file being read while the translation runs; restored at its end).

#include "zeptor/project/pelk1glb.h"
#include "zeptor/translator/programtables.h"
#include "zeptor/translator/sourcefile.h"

#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zeptor {

enum class TranslationStatus {
    Idle,       // nothing started yet
    Running,    // begin() was called and the translation has not ended
    Succeeded,  // the tables are in memory
    Failed,     // an error (see TransError); all tables and temporary files are released
    Cancelled,  // the user cancelled; no message; tables released
    NoRunFile,  // Simfile is empty: show noRunFileText() (an error box with OK)
};

/// The first error of a translation.
struct TransError {
    /// 1..29: an error of the error table. 0: the translator could not write or read back one of
    /// its temporary files (text says which and why).
    int number = 0;
    /// Error n's text ("10:undefiniertes Quellenende"; error 23 with ":" and the label, cut to 40
    /// characters), or the file error's message.
    QString text;
    /// The source file being read when the error was found (for error 24: the including file).
    QString file;
    int line = 0;    // 1-based
    int column = 0;  // 1-based
    int pass = 0;
    /// What the error box shows: "Fehler " + text (numbered errors), the text itself otherwise.
    QString message() const;
    /// Help context of the error box: 200 + number (0 for file errors).
    int helpContext() const { return number > 0 ? 200 + number : 0; }
};

/// What a translation dialog shows while the translator runs.
struct TranslationProgress {
    int pass = 0;              // 1 or 2
    int function = 0;          // controller function being read (1 + functions ended so far)
    int statements = 0;        // statements translated in this pass (comments and includes not counted)
    int gaugeMax = 0;          // 2 x (lines of the run file + 1)
    int gaugeValue = 0;        // after each statement of the run file itself
    bool inInclude = false;    // the statement just translated stood in an included file
};

class Translator {
public:
    explicit Translator(Pelk1glb& globals);
    ~Translator();
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    /// Translates Simfile in one go. onStatement (optional) is called after each statement; it
    /// may call cancel().
    TranslationStatus run(const std::function<void(const TranslationProgress&)>& onStatement = {});

    /// Starts a translation: releases the previous program, deletes the temporary files of
    /// functions 1..10 and reads the run file. Returns false when there is nothing to step
    /// (status() says why: NoRunFile, or Failed when the run file cannot even be started).
    bool begin();
    /// Translates one statement (or moves on to the next pass, or completes the translation).
    /// Returns true while more steps are needed. Ignored (false) when not running, and while a
    /// step is already running (a guard against re-entry from a nested event loop).
    bool step();
    /// Cancels a running translation; it ends before its next statement.
    void cancel() { abbruch_ = true; }

    TranslationStatus status() const { return status_; }
    bool running() const { return status_ == TranslationStatus::Running; }
    const TransError& error() const { return error_; }
    const TranslationProgress& progress() const { return progress_; }

    /// The translated program (complete after Succeeded; empty after a failure).
    TranslatedProgram& program() { return prog_; }
    const TranslatedProgram& program() const { return prog_; }
    /// Releases every table and deletes the temporary files (closing the translator dialog).
    void releaseTables();
    /// The directory that holds the temporary files ("/"-terminated).
    QString tempDir() const { return tempDir_; }

    /// Text of the error box shown when no run file is selected.
    static QString noRunFileText();

private:
    // One pending branch ("PVE" not yet placed, or placed); `marke_type_rec`.
    struct marke_type_rec {
        std::string symb;           // the label, upper case
        std::int32_t reihe_ = 0;    // opcode position after the branch's word; then the distance
        std::int32_t STO_ = 0;      // stream position of the first placeholder; then the label's position
        std::int32_t ASO_ = 0;      // working-value position; then the distance
        std::int32_t neu_nr = 0;
        bool found = false;
        int nextSameBucket = -1;    // next branch whose label falls into the same bucket
    };
    struct IncludeFrame {
        const SourceFile* file = nullptr;
        int y = 0, x = 0;
    };

    // Driver.
    void startPass();
    bool finishPass();
    void fail(int number, int line = -1, int column = -1);
    void failFile(const QString& message);
    void endTranslation(TranslationStatus s);

    // Reading.
    const SourceFile* loadFile(const QString& path);
    const SourceFile* openInclude(const std::string& name);
    bool lineEndOk();
    bool termCutOk();
    bool skipToTerm();
    bool readTerm(std::string_view& term);
    bool expectSemicolon();
    bool readIdentifierTerm(std::string_view& term);
    bool readIdentifier(std::string& id);
    bool readConstantTerm(std::string_view& term);
    bool readReal48(ddc::Real48Bytes& r, double& v);
    bool readInteger(std::int64_t& v);
    bool skipCommentLine();

    // Statements.
    bool Parser();                     // one statement; false on error, cancel or STOP
    bool MN(int command);
    bool paramR();
    bool paramN();
    bool paramV();
    bool paramB();
    bool paramS();
    bool paramO();
    bool paramW();
    bool symbolParam(bool withInitialValue);
    bool cmdGP();
    bool cmdGZ();
    bool cmdPVN();
    bool cmdPVE();
    bool cmdMark();
    bool cmdCond();
    bool skipConditional();
    bool cmdInclude();
    bool cmdComment();
    bool cmdENDE();

    // Appends.
    bool rangeOk(double v);
    bool appendOpcode(std::uint16_t word);
    bool appendParam(TypeSet typ, std::int16_t value);
    bool appendAdrs(CellHandle h);
    bool appendReal(const ddc::Real48Bytes& r, double v, bool checkRange = true);
    bool appendRealValue(long double v);
    bool appendCell(const ddc::Real48Bytes& r, double v);
    bool appendWorking(const ddc::Real48Bytes& r, double v);
    /// The tables of the current function that statements append to.
    enum Table { kSTO, kASTO, kASO, kReihe, kTableCount };
    /// Reserves `size` bytes at `pos` of a table of the current function: pass 1 only counts,
    /// pass 2 also gives where to write. False (error reported) when there is no room.
    bool take(Table table, std::int32_t& pos, int size, std::uint8_t*& at);
    bool takeFailed();

    // Functions.
    bool InitPtr();
    bool ResetPtr(int n);
    bool endFunction();
    void resolveBranch(marke_type_rec& m);

    Pelk1glb& g_;
    TranslatedProgram prog_;
    TranslationStatus status_ = TranslationStatus::Idle;
    TransError error_;
    TranslationProgress progress_;
    QString tempDir_;
    QString savedWorkFilePath_;
    bool abbruch_ = false;
    bool inStep_ = false;

    // Sources read in this translation, by path (both passes read the same text).
    std::unordered_map<std::string, std::unique_ptr<SourceFile>> files_;
    std::unordered_map<std::string, const SourceFile*> includeLookups_;
    const SourceFile* mainFile_ = nullptr;

    // Reading position, and the line y_ of f_.
    const SourceFile* f_ = nullptr;
    int y_ = 1, x_ = 1;
    const char* lp_ = nullptr;
    int ll_ = 0;
    const char* bytesEnd_ = nullptr;   // the reader may look at the file's bytes up to here
    void atLine()
    {
        const std::string_view l = f_->line(y_);
        lp_ = l.data();
        ll_ = static_cast<int>(l.size());
        bytesEnd_ = f_->bytesEnd();
    }
    std::vector<IncludeFrame> includes_;   // saved positions of the including files
    bool failed_ = false;
    bool stopped_ = false;                 // "STOP" read

    // Pass state.
    int pass_ = 0;
    int pass1Functions_ = 0;
    bool rangeCheck_ = false;
    bool TR_AKT = true;
    std::array<std::string, 30> Bed_TR;   // conditional-translation symbols (first four characters)
    int fn_ = 1;                           // function being read
    // Pass 1 builds the current function's tables here, their values included.
    std::array<Bytes, kTableCount> stage_;

    // Pass 2 reads the same text with the same grammar and so makes the same appends as pass 1
    // (which has stored them): what each of its statements does besides is kept from pass 1 and
    // played back, step by step, with the same progress, files and errors.
    struct StepRecord {
        const SourceFile* file = nullptr;        // the file being read after the statement
        // Where the statement made its first append (reported as error 29 when no function
        // takes it, after the last "ENDE").
        const SourceFile* appendFile = nullptr;
        std::int32_t statements = 0;
        std::int16_t y = 0;                      // line after the statement (1..401)
        std::int16_t appendLine = 0;
        std::uint8_t appendColumn = 0;           // 1..81
        std::uint8_t function = 0;               // 1..11
        std::uint8_t flags = 0;                  // kStepGraf, kStepEnde, kStepStop, kStepAppends
        bool inInclude = false;
    };
    static constexpr std::uint8_t kStepGraf = 1, kStepEnde = 2, kStepStop = 4, kStepAppends = 8;
    std::vector<StepRecord> steps_;
    std::size_t replayed_ = 0;
    std::uint8_t stepFlags_ = 0;
    StepRecord stepAppend_;
    bool replayStep();
    std::int32_t stoPos_ = 0, astoPos_ = 0, asoPos_ = 0, reihePos_ = 0;
    int pveWords_ = 0;
    std::vector<CRefListType> workCRef_;   // working cross-reference list of the current function
    std::vector<marke_type_rec> marke_;    // pending branches of the current function
    // Pending branches by label: buckets of a hash of the label, each a chain in recording order.
    static constexpr int kLabelBuckets = 1024;
    std::array<int, kLabelBuckets> labelHead_{};
    std::array<int, kLabelBuckets> labelTail_{};
    void clearLabels();
    // Symbols known so far, by their first four characters (a name is defined only once in a
    // program, so one index serves the lookup in the current function and functions 1, 2, ...).
    class SymbolIndex {
    public:
        void clear();
        /// kNoCell when the key is unknown.
        CellHandle find(std::uint64_t key) const;
        void insert(std::uint64_t key, CellHandle cell);

    private:
        // A slot holds the key (its first four characters and their count, 35 bits, never 0) and
        // the cell handle (24 bits) above it; 0 is an empty slot.
        static constexpr std::uint64_t kKeyMask = (1ULL << 35) - 1;
        static constexpr int kCellShift = 35;
        std::size_t slotOf(std::uint64_t key) const;
        std::vector<std::uint64_t> slots_;
        std::size_t used_ = 0;
    };
    SymbolIndex symbols_;
};

} // namespace zeptor
