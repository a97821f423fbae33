#pragma once
// The code generator: turns the translated program into the code image ".DDC" for the selected
// target system (basisFlg, OptioMaxRegFkt slots) and writes the cross-reference listing ".REF" and,
// after a translation for the controller, the group-name register ".rgs" and the control files
// ".ko1".."ko5"; reads a listing back for the link and the online visualisation.
//
// Code generation either succeeds or fails with exactly one message box:
//  - everything is built in memory and checked first (target table, function slots, number
//    format, cross-references, values, address widths, the image's size of at most 32767 bytes);
//  - only then are the files written, the image first, each through a temporary file;
//  - on any failure the run file's ".DDC" is deleted, so no stale image can be sent afterwards;
//    the program's tables (addresses of the symbols, sample times) are left as they were.
// The sample-time corrections ("Zu großer Wert für Tastzeit ...") are shown after a successful
// generation; they are warnings, not failures.
//
// Globals used: Simfile, Startdir, SIMKey, Proz_Typ, CGen_aktiv, basisFlg, OptioMaxRegFkt.
// ReadRefFile sets Regfktanz (the program's) and TransErrFlg.

#include "zeptor/project/pelk1glb.h"
#include "zeptor/codegen/codeimage.h"
#include "zeptor/translator/programtables.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <string>
#include <string_view>

namespace zeptor {

class TCodeGenerator {
public:
    TCodeGenerator(Pelk1glb& globals, TranslatedProgram& program);

    enum class Result {
        Generated,   // image, listing and side files written
        Disabled,    // code generation is switched off for the target (CGen_aktiv is not 1): nothing done
        Failed,      // one message was shown; no ".DDC" of the run file exists
    };

    /// `TCodeGenerator.CodeGen`.
    Result CodeGen();
    /// `TCodeGenerator.ReadRefFile`: the listing of the run file into the cross-reference list of
    /// controller function 1 (Regfktanz := 1; the previous list of function 1 is replaced). When it
    /// is missing: "Es fehlt: " + path, TransErrFlg := true, false.
    bool ReadRefFile();

    /// `set_ShowCG`: called after each function with the number format's label and the target's
    /// name (the translator dialog's "Zahlenformat" and "Code für").
    std::function<void(const QString& numberFormat, const QString& target)> set_ShowCG;
    /// The clock of the control files' date lines (the current time unless set).
    std::function<QDateTime()> now;

    /// The message of the last failure (empty after a success).
    const QString& failure() const { return failure_; }
    /// The image and symbol-address list of the last successful generation.
    const CodeImage& image() const { return image_; }

    /// Paths of the run file's side files (an existing file of another case is taken).
    QString imagePath() const;     // ".DDC"
    QString listingPath() const;   // ".REF"
    QString registerPath() const;  // ".rgs"
    QString controlPath(int channel) const;   // ".ko1".."ko5"

    static std::string DezToHex(std::uint16_t v) { return zeptor::DezToHex(v); }
    static bool HEXtoDez(std::string_view text, std::uint16_t& v) { return zeptor::HEXtoDez(text, v); }

private:
    struct Output {
        QString path;
        QByteArray data;
    };
    QString sidePath(const QString& ext) const;
    Result fail(const QString& text);
    bool sideFiles(std::vector<Output>& out);

    Pelk1glb& g_;
    TranslatedProgram& prog_;
    CodeImage image_;
    QString failure_;
};

} // namespace zeptor
