// A source file from arbitrary bytes through the editor's readers: the memo text and its way
// back to bytes, the symbol list, the word at every caret position, the include names, the
// include tree (the file includes whatever it names, itself among them), the module listing,
// the text search and the symbols the command palette asks about.
#include "zeptor/editor/editops.h"
#include "zeptor/editor/includetree.h"
#include "zeptor/editor/sourcesymbols.h"
#include "zeptor/editor/sourcetext.h"
#include "zeptor/editor/textsearch.h"

#include <QByteArray>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString text = zeptor::memoTextFromBytes(bytes);
    const QStringList blocks = text.split(QLatin1Char('\n'));
    // Saving what was loaded, then loading that, gives the same lines.
    const QByteArray saved = zeptor::bytesFromMemoLines(blocks);
    if (zeptor::bytesFromMemoLines(zeptor::memoTextFromBytes(saved).split(QLatin1Char('\n'))) != saved)
        std::abort();

    zeptor::SymbolList symbols;
    zeptor::MarkenListe(blocks, symbols);
    for (const QString& line : blocks) {
        if (line.size() > 200)
            continue;
        for (int c = 0; c <= line.size(); ++c)
            (void)zeptor::commandHelpTopic(zeptor::FindBefehl(line, c));
        QString name;
        bool commented = false;
        (void)zeptor::includeOfLine(line, name, commented);
        for (zeptor::LineOp op : {zeptor::LineOp::Indent, zeptor::LineOp::Outdent, zeptor::LineOp::CommentOut, zeptor::LineOp::Uncomment})
            (void)zeptor::applyLineOp(op, line);
    }
    (void)zeptor::moduleListing(blocks);
    const zeptor::IncludeTree tree = zeptor::buildIncludeTree(QStringLiteral("/fuzz/MAIN.DDT"), QStringLiteral("/fuzz/"),
                                                              [&blocks](const QString&) -> std::optional<QStringList> { return blocks; });
    (void)tree;
    const zeptor::SourceSymbols known = zeptor::scanSourceSymbols(blocks, QStringLiteral("/fuzz/"),
                                                                  [&blocks](const QString&) -> std::optional<QStringList> { return blocks; });
    (void)known.contains(blocks.first());
    if (!blocks.isEmpty() && !blocks.first().isEmpty()) {
        const QString what = blocks.first().left(8);
        for (bool down : {true, false})
            for (bool whole : {true, false})
                (void)zeptor::SearchBuf(text, static_cast<int>(text.size() / 2), 1, what, {down, false, whole});
    }
    return 0;
}
