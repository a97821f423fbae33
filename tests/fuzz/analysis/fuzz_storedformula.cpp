// Stored formulas from arbitrary bytes: the input stands in the entries of a picture's settings
// file (entry 1 first; what the input lacks is 0), then the editor lists them, runs every one of
// them in a chain and executes the last; nothing may crash, and an entry decodes to what it
// encodes to.
#include "common/dialogs.h"
#include "qvxview/analysis/formulaeditor.h"
#include "qvxview/analysis/storedformulas.h"
#include "qvxview/curves/curvestore.h"
#include "qvxview/curves/evaluationsettings.h"
#include "qvxview/curves/picturesettings.h"
#include "tests/fuzz/support/silent_dialogs.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace qvxview;
    static ddc::fuzz::SilentDialogs silent;
    static QTemporaryDir dir;
    ddc::setDialogs(&silent);
    const QString base = dir.path() + QLatin1Char('/');

    constexpr std::size_t area = 5 * FormulaSlotLayout::Size;
    std::vector<std::uint8_t> entries(area, 0);
    std::memcpy(entries.data(), data, std::min(size, area));

    // The codec: an entry decoded, encoded over zeros and decoded again gives the same fields.
    for (std::size_t k = 0; k < 5; ++k) {
        const FormulaSlot f = decodeFormulaSlot(entries.data() + k * FormulaSlotLayout::Size);
        std::uint8_t again[FormulaSlotLayout::Size] = {};
        encodeFormulaSlot(f, again);
        const FormulaSlot g = decodeFormulaSlot(again);
        if (g.OperandCount != f.OperandCount || g.OperandCodes != f.OperandCodes || g.GroupStarts != f.GroupStarts ||
            g.OperandCurves != f.OperandCurves || g.GroupNumbers != f.GroupNumbers)
            std::abort();
    }

    QByteArray file(static_cast<qsizetype>(PictureSettingsRecord::kSize), '\0');
    std::memcpy(file.data() + PictureSettingsRecord::kFormulaOffset, entries.data(), area);
    ddc::fuzz::putFile(base + "PROBE.jyr", reinterpret_cast<const std::uint8_t*>(file.constData()),
                       static_cast<std::size_t>(file.size()));

    CurveStore store;
    EvaluationSettings settings;
    settings.FormulaFileLength = static_cast<std::int16_t>(size % 3 == 0 ? 16 : 1200);
    PictureSlot& s = store.slot(1);
    s.InUse = true;
    s.FileName = base + "PROBE.B1";
    s.allocateSampleBlocks();
    s.CurveCount = 4;
    const char* names[] = {"A", "B", "C", "T-1"};
    for (int c = 1; c <= 4; ++c) {
        s.CurveNames[static_cast<std::size_t>(c - 1)] = QString::fromLatin1(names[c - 1]);
        for (int i = 1; i <= kMaxSamples; ++i)
            s.ShownData->at(i, c) = (i * (c + 3) * 977) % 20001 - 10000 + (i % 5 == 0 ? 0 : c);
    }
    store.CurrentSlot = 1;
    store.OpenWindowCount = 1;

    FormulaEditorModel m(store, settings);
    m.FormCreate();
    m.FormActivate();
    m.loadbtnClick();
    const int lines = static_cast<int>(m.view().list.size());
    std::vector<bool> all(static_cast<std::size_t>(lines), true);
    if (lines > 0)
        m.kurvenlisteClick(lines - 1, all);
    m.setZwergChecked(size % 2 == 1);
    m.execbtnClick();
    // A curve result still to be chosen: the last line offered.
    if (!m.view().list.isEmpty() && m.view().isEnabled(EditorControl::kurvenliste))
        m.kurvenlisteClick(static_cast<int>(m.view().list.size()) - 1);
    m.execbtnClick();
    if (s.CurveCount > kMaxCurves)
        std::abort();
    return 0;
}
