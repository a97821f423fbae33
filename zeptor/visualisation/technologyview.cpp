/*
 * Runs the technology view: it loads a page's layout and bindings, shows live values in the page's
 * elements and sends the user's inputs back. An element's tag ties it to its binding record, and
 * the record leads to a display slot, a device word or a device bit. Page loading has a fixed
 * order: layout, records, tags, slots, addresses, then the timers. After that pageStep() calls
 * refresh() when a timer flag is set. In simulation inputs are written at once; otherwise variable
 * writes wait in a single request slot with one held write behind it. StartFlag_U marks a pass
 * that redraws regardless of change and blocks input events meanwhile.
 */
#include "zeptor/visualisation/technologyview.h"

#include "common/captions.h"
#include "common/cp1252.h"
#include "common/dialogs.h"
#include "common/fileio.h"
#include "common/numformat.h"
#include "common/paths.h"
#include "common/real48.h"
#include "controls/xyplot/formatwert.h"
#include "zeptor/visualisation/valueformat.h"
#include "zeptor/visualisation/visualis.h"
#include "zeptor/visualisation/visualisationlink.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace zeptor {

namespace {

constexpr long double kFix26 = 67108864.0L;
constexpr double kLimit = 31.999;   // the largest magnitude the controller's formats take here

// Guards the index into LGBAD; device numbers come from binding records and may lie outside the
// table.
bool validLG(int lg)
{
    return lg >= 0 && lg <= maxLGBAD;
}

/// The low 16 bits of the truncation of x, unsigned (0 for a value that is no number).
std::uint16_t low16(long double x)
{
    if (!std::isfinite(x))
        return 0;
    // The reduction is done in floating point because converting a value outside the 16-bit range
    // directly is undefined. fmod keeps the sign, so -1 becomes -1 + 65536 = 65535.
    long double m = std::fmod(std::trunc(x), 65536.0L);
    if (m < 0)
        m += 65536.0L;
    return static_cast<std::uint16_t>(m);
}

/// Round (ties to even) into the range of a signed 32-bit number; 0 for a value that is no number.
int roundClamped(long double v)
{
    if (std::isnan(v))
        return 0;
    // Clamping must come before the conversion, which is undefined for larger values. Infinities
    // end at the limits; NaN passes through a clamp and is therefore caught above.
    v = std::clamp<long double>(v, INT32_MIN, INT32_MAX);
    return static_cast<int>(ddc::pascalRound(v));
}

} // namespace

// ---- Dialogs not there yet ------------------------------------------------------------------------

bool NotAvailablePageDialogs::setVariable(TechnologyView&, int, int, const QString&, bool)
{
    ddc::showMessage(ddc::notAvailableText(QStringLiteral("Variable zuweisen")), ddc::MsgIcon::Information);
    // False tells KompoDblClick that nothing was bound, so bindingsEdited() is not called.
    return false;
}

bool NotAvailablePageDialogs::setTwoChannels(TechnologyView&, int, const QString&, const TwoChannelTexts& t)
{
    ddc::showMessage(ddc::notAvailableText(t.title), ddc::MsgIcon::Information);
    return false;
}

void NotAvailablePageDialogs::setValue(TechnologyView&, PageElement&, int, int)
{
    ddc::showMessage(ddc::notAvailableText(QStringLiteral("Wert setzen")), ddc::MsgIcon::Information);
}

void NotAvailablePageDialogs::setBit(TechnologyView&, int, const QString&)
{
    ddc::showMessage(ddc::notAvailableText(QStringLiteral("Bit eines LG setzen")), ddc::MsgIcon::Information);
}

void NotAvailablePageDialogs::minMax(TechnologyView&, PageElement&)
{
    ddc::showMessage(ddc::notAvailableText(QStringLiteral("Minimum und Maximum")), ddc::MsgIcon::Information);
}

// ---- The view -------------------------------------------------------------------------------------

TechnologyView::TechnologyView(Visualis& v) : v_(v) {}

PageDialogs& TechnologyView::dialogs()
{
    return dialogs_ ? *dialogs_ : notAvailable_;
}

QString TechnologyView::masterSlaveDeviceText()
{
    return QStringLiteral("Im Master/Slave-Betrieb k\u00f6nnen\rLogische Ger\u00e4te nicht\rbeschrieben werden.");
}

QString TechnologyView::pageFile(int page, PageFile f) const
{
    return ddc::existingPathNoCase(pageFileName(ProjektName_U, page, f));
}

// Copies the entries in the order of the page numbers and skips pages without a layout file.
std::vector<PageMenuEntry> TechnologyView::pageMenu() const
{
    std::vector<PageMenuEntry> out;
    for (const auto& e : MenuItems)
        if (e)
            out.push_back(*e);
    return out;
}

// Both flags switch together. pageStep() checks them, so a timer flag that is already set does not
// refresh a stopped page.
void TechnologyView::setTimers(bool running)
{
    timer20Running = timer500Running = running;
    if (window_)
        window_->pageTimersRunning(running);
}

// Enters the view: finds the pages that exist, builds the menu from their headers, and shows the
// start page. The project counts as active once at least one layout file is found.
void TechnologyView::InitUser_fenster()
{
    Pelk1glb& g = v_.g;
    g.AusgModus = 2;
    if (ProjektName_U.isEmpty())
        ProjektName_U = projectBaseName(g.Simfile);
    ProjektOK_U = false;
    if (window_)
        window_->technologyViewShown(true);

    migrateLegacyPageFiles(ProjektName_U);
    const PageDirectory dir(ProjektName_U);
    int start = 0;
    for (int n = 1; n <= kMaxPages; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const QString layout = dir.existing(pageFileName(ProjektName_U, n, PageFile::Layout));
        SeiteExist_U[i] = !layout.isEmpty();
        MenuItems[i].reset();
        if (!SeiteExist_U[i])
            continue;
        // The page's name and start-page mark; a binding file that cannot be read says so when
        // its page is shown.
        TVarCfgKopf_U head;
        const QString bindings = dir.existing(pageFileName(ProjektName_U, n, PageFile::Bindings));
        if (!bindings.isEmpty())
            if (const std::optional<QByteArray> b = ddc::readFile(bindings))
                head = parseBindingFile(*b).bindings.head;
        // The first existing page is the fallback, and a page marked as start page replaces it.
        // With pages 2, 4 and 7 and the mark on 4, start goes from 2 to 4; if several are marked,
        // the last one wins.
        if (start == 0 || head.IstStartseite)
            start = n;
        ProjektOK_U = true;
        MenuItems[i] = PageMenuEntry{n, QStringLiteral("mniSeite") + QString::number(n),
                                     pageMenuCaption(n, head.Seitenname), false};
    }
    if (window_)
        window_->pageMenuChanged();
    if (start != 0)
        GeheZuSeite_U(start);
    else
        ddc::showMessage(QStringLiteral("Es ist keine Seite vorhanden!"));
    // Comes last because it works on elements_, which GeheZuSeite_U has just filled.
    MultibilderStarten();
}

// Leaves the view. The timers stop first so that no display step runs while the page is saved and
// the course outputs are handed back.
void TechnologyView::LeaveUser_fenster()
{
    Pelk1glb& g = v_.g;
    setTimers(false);
    MultibilderStopen();
    ProjektOK_U = false;
    // Marks the page being left as the start page, so the view opens on it next time. goToPage()
    // clears the mark of each page it leaves.
    SaveVarCfg_U(ZiffU, true);
    // The held write names a record by its index and must not outlive the view.
    held_.reset();
    if (window_)
        window_->technologyViewShown(false);
    // Page variables beyond the bar slots took time-course outputs: the course starts afresh.
    if (g.process_flg == MS && (VarAnz_U > 9 || VarAnz_U > slotCount() / 2)) {
        // Both buffers are emptied because their values no longer belong together: the slots had
        // been pointed at page variables.
        for (int j = 1; j <= kCoursePoints; ++j)
            for (std::size_t c = 0; c < 8; ++c)
                v_.course.scr(j)[c] = v_.course.fkt(j)[c] = 0;
        g.RingZ = 1;
        g.MSring = 1;
        if (v_.link)
            v_.link->setGrafTeil(0);
        // AktZuweis_U had overwritten AdrAusgFeld_Z and the graphic addresses with page variables;
        // here the same tables are set up again from the time course's own list, Zuweis_Z.
        AktAusg(kDisplaySlots, MS, v_.bind.AdrAusgFeld_Z, g.Zuweis_Z, v_.program,
                &v_.bind.Common_RT_mem.GrafikAnz_adr);
    }
    for (auto& e : MenuItems)
        e.reset();
    if (window_)
        window_->pageMenuChanged();
}

// elements_ holds plain pointers to what the area created, so the list is emptied before the area
// is cleared and no pointer is left to an element that is gone.
void TechnologyView::clearPage()
{
    elements_.clear();
    if (PageArea* a = window_ ? window_->pageArea() : nullptr)
        a->clear();
}

// Reads and checks the whole layout before it touches the page area, then creates the elements and
// attaches their handlers. Each failure shows its reason and returns false; the caller then clears
// the page.
bool TechnologyView::loadLayout(int Nr)
{
    const QString formed = pageFileName(ProjektName_U, Nr, PageFile::Layout);
    const QString path = ddc::existingPathNoCase(formed);
    auto fail = [&](const QString& why) {
        ddc::showMessage(QStringLiteral("Die Seite %1 kann nicht geladen werden.\rDatei: %2\r%3").arg(Nr).arg(path, why),
                         ddc::MsgIcon::Error);
        return false;
    };
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    if (!bytes)
        return fail(ddc::fileExists(path) ? QStringLiteral("Die Datei kann nicht gelesen werden.")
                                          : QStringLiteral("Die Datei ist nicht vorhanden."));
    const LayoutRead r = readLayoutFile(*bytes);
    if (!r.root)
        return fail(r.error);
    // The classes of all children are checked before the first element is created, so an unknown
    // class cannot leave a half-built page.
    for (const LayoutObject& child : r.root->children)
        if (!isRegisteredPageClass(child.className))
            return fail(QStringLiteral("Die Klasse \"%1\" (Element \"%2\") ist nicht registriert.").arg(child.className, child.name));
    PageArea* area = window_ ? window_->pageArea() : nullptr;
    if (!area)
        return true;
    area->setEvents(this);
    area->applyRoot(*r.root);
    for (const LayoutObject& child : r.root->children)
        if (PageElement* e = area->create(child))
            elements_.push_back(e);
    // Handlers by the kind as read; value boxes take the place of plain labels of kind 10.
    const std::vector<PageElement*> laidOut = elements_;
    for (PageElement* e : laidOut) {
        const int kind = GetKompoTyp(e->Tag());
        if (kind != 10)
            e->attach(handlersForKind(kind, e->Mode()));
        if (kind == 26)
            e->setPfad(v_.g.CurrentDir + QStringLiteral("Protokol/"));
    }
    // Walks the copy laidOut, because the new boxes are appended to elements_, and growing a
    // vector invalidates a running iteration over it.
    for (PageElement* e : laidOut) {
        if (GetKompoTyp(e->Tag()) != 10 || e->className().compare(QLatin1String("TLabel"), Qt::CaseInsensitive) != 0)
            continue;
        if (PageElement* box = area->createValueBox(*e)) {
            box->attach(handlersForKind(10, TLEDMode::mIndicator));
            elements_.push_back(box);
        }
        // The label gives up kind 10 so that the box takes its place. In C++ -10 % 100 is still
        // -10, so the reduction in AktKompoTags keeps the mark.
        e->setTag(-10);
    }
    const QString background = pageFile(Nr, PageFile::Background);
    if (ddc::fileExists(background))
        area->setBackground(background);   // an unreadable picture is skipped
    return true;
}

// Switches to another page. The state of the old page is dropped first and the timers restart only
// at the end. If the layout fails, ZiffU already names the new page, but the area is empty and the
// timers stay off.
void TechnologyView::GeheZuSeite_U(int Nr)
{
    if (Nr < 1 || Nr > kMaxPages)
        return;
    Pelk1glb& g = v_.g;
    if (ProjektName_U.isEmpty())
        ProjektName_U = projectBaseName(g.Simfile);
    setTimers(false);
    if (ZiffU >= 1 && ZiffU <= kMaxPages && MenuItems[static_cast<std::size_t>(ZiffU)])
        MenuItems[static_cast<std::size_t>(ZiffU)]->checked = false;
    ZiffU = Nr;
    if (MenuItems[static_cast<std::size_t>(Nr)])
        MenuItems[static_cast<std::size_t>(Nr)]->checked = true;
    if (window_)
        window_->pageMenuChanged();

    clearPage();
    held_.reset();   // a held write names a record of the page left
    // Stays false until the layout is in place. SaveVarCfg_U checks it, so a page that failed to
    // load cannot overwrite its binding file with the empty list set here.
    pageLoaded_ = false;
    bindingsProtected_ = false;
    VarCfgKompo_U.clear();
    VarCfgKopf_U = TVarCfgKopf_U{};
    if (!loadLayout(Nr)) {
        clearPage();
        return;
    }
    pageLoaded_ = true;
    // The order matters: the records must be there before AktKompoTags drops the orphans and
    // numbers the rest, and AktZuweis_U then gives slots only to records that remain. The
    // addresses go out last, when the slots are resolved.
    LoadVarCfg_U(ZiffU);
    AktKompoTags();
    AktZuweis_U();
    showPageDevice();
    // Makes the first refresh pass over the priority and change tests, so input elements get their
    // starting value too.
    StartFlag_U = true;
    v_.NeuBild = true;
    setTimers(true);
}

// The device of the first record becomes the current one, with 0 in place of a number outside the
// table. In MS mode the addresses resolved by AktZuweis_U are then passed on, so this belongs
// after it.
void TechnologyView::showPageDevice()
{
    Pelk1glb& g = v_.g;
    if (!VarCfgKompo_U.empty()) {
        const int lg = VarCfgKompo_U.front().LGNr;
        g.LGBADglb = static_cast<std::uint16_t>(validLG(lg) ? lg : 0);
    }
    if (g.process_flg == MS)
        WriteCommonAdr(v_.bind, g.isAdsp2191());
}

// Saving must come first, since SaveVarCfg_U accepts only the page still shown. In simulation the
// page changes at once; otherwise only the target and the posted request are set, and the old page
// stays until GeheZuSeite_U is called.
void TechnologyView::goToPage(int target)
{
    SaveVarCfg_U(ZiffU, false);
    NeueSeite_U = target;
    v_.post(vzPageChange);
    if (v_.g.process_flg == SIM)
        GeheZuSeite_U(target);
}

void TechnologyView::mnuSeiteClick(int page)
{
    if (page >= 1 && page <= kMaxPages && MenuItems[static_cast<std::size_t>(page)])
        goToPage(page);
}

void TechnologyView::SeitenverweisClick(PageElement& e, PageMouseButton b)
{
    if (b != PageMouseButton::Left)
        return;
    const int target = e.Seitenverweis();
    // The range test comes before the table access, so a link with no valid number or to a page
    // without a layout is ignored.
    if (target < 1 || target > kMaxPages || !SeiteExist_U[static_cast<std::size_t>(target)])
        return;
    goToPage(target);
}

void TechnologyView::changePage(int step)
{
    if (!ProjektOK_U)
        return;
    goToPage(pageStepTarget(SeiteExist_U, ZiffU, step));
}

// Changes the name in memory and in the menu only; it reaches the file with the next save of the
// bindings. An empty name is accepted, and only a cancelled dialog leaves the old one.
void TechnologyView::SeitennameSetzen1Click()
{
    if (!pageLoaded_ || ZiffU < 1 || ZiffU > kMaxPages)
        return;
    const std::optional<QString> name = ddc::dialogs().inputText(
        {QStringLiteral("Seitenname setzen"), QStringLiteral("Seitenname"), VarCfgKopf_U.Seitenname});
    if (!name)
        return;
    VarCfgKopf_U.Seitenname = name->left(15);
    if (auto& entry = MenuItems[static_cast<std::size_t>(ZiffU)]) {
        entry->caption = pageMenuCaption(ZiffU, *name);
        if (window_)
            window_->pageMenuChanged();
    }
}

void TechnologyView::MultibilderStarten()
{
    for (PageElement* e : elements_)
        if (GetKompoTyp(e->Tag()) == 11)
            e->Start();
}

void TechnologyView::MultibilderStopen()
{
    for (PageElement* e : elements_)
        if (GetKompoTyp(e->Tag()) == 11)
            e->Stop();
}

// Sets the start mark as LeaveUser_fenster does, so closing the program inside the view also
// brings the user back to this page.
void TechnologyView::saveOnClose()
{
    if (v_.g.AusgModus == 2 && ProjektOK_U)
        SaveVarCfg_U(ZiffU, true);
}

// ---- Bindings -------------------------------------------------------------------------------------

bool TechnologyView::SaveVarCfg_U(int page, bool start)
{
    // True here means that nothing had to be saved: another page, a page whose layout failed, or a
    // file that could not be read and must not be replaced.
    if (page < 1 || page > kMaxPages || page != ZiffU || !pageLoaded_ || bindingsProtected_)
        return true;
    VarCfgKopf_U.IstStartseite = start;
    const QString path = pageFile(page, PageFile::Bindings);
    QString why;
    if (ddc::writeFileAtomic(path, encodeBindingFile({VarCfgKopf_U, VarCfgKompo_U}), &why))
        return true;
    ddc::showMessage(cannotWriteFileText(path, why), ddc::MsgIcon::Error);
    return false;
}

// Starts from an empty state, so a missing file simply means a page without bindings.
void TechnologyView::LoadVarCfg_U(int page)
{
    VarCfgKopf_U = TVarCfgKopf_U{};
    VarCfgKompo_U.clear();
    const QString path = pageFile(page, PageFile::Bindings);
    if (!ddc::fileExists(path))
        return;
    const std::optional<QByteArray> bytes = ddc::readFile(path);
    // A file that exists but cannot be opened is treated like one with unreadable content, so that
    // it is protected from being overwritten as well.
    const BindingFileRead r = bytes ? parseBindingFile(*bytes) : BindingFileRead{BindingFileForm::Unreadable, {}};
    switch (r.form) {
    case BindingFileForm::Missing:
        return;
    case BindingFileForm::Unreadable:
        // The page has no bindings; its file stays as it is until something is bound on it.
        bindingsProtected_ = true;
        ddc::showMessage(QStringLiteral("Die Variablendatei kann nicht gelesen werden."), ddc::MsgIcon::Warning);
        return;
    case BindingFileForm::CutShort:
        // The complete records are still taken over below. The next save writes the file without
        // the incomplete one.
        ddc::showMessage(QStringLiteral("Der letzte Eintrag der Variablendatei \"%1\" ist unvollst\u00e4ndig "
                                        "und wurde \u00fcbergangen.").arg(path),
                         ddc::MsgIcon::Warning);
        break;
    case BindingFileForm::Current:
    case BindingFileForm::Older:
        break;
    }
    VarCfgKopf_U = r.bindings.head;
    VarCfgKompo_U = r.bindings.records;
}

// Returns the index counted from 0, while tags carry it counted from 1. Adding a record can move
// the others in memory, so references to records must not be kept across this call.
int TechnologyView::AddVarCfgKompo_U()
{
    VarCfgKompo_U.emplace_back();
    return static_cast<int>(VarCfgKompo_U.size()) - 1;
}

// A tag is the kind plus 100 times the record number counted from 1: kind 25 bound to the third
// record has tag 325. The remainder by 100 first removes the old number, so the method can run
// again at any time.
void TechnologyView::AktKompoTags()
{
    for (PageElement* e : elements_)
        e->setTag(e->Tag() % 100);
    auto named = [&](const QString& n) {
        return std::any_of(elements_.begin(), elements_.end(), [&](PageElement* e) { return e->name() == n; });
    };
    // Runs backwards so that erasing does not shift records still to be checked. The numbering
    // follows afterwards, because erasing changes the indices.
    for (std::size_t i = VarCfgKompo_U.size(); i-- > 0;) {
        const TVarCfgKompo_U& r = VarCfgKompo_U[i];
        if ((r.Art == 0 && r.Art2 == 0) || !named(r.KompoName))
            VarCfgKompo_U.erase(VarCfgKompo_U.begin() + static_cast<std::ptrdiff_t>(i));
    }
    // The hundreds are added, so an element name may occur in only one record.
    for (std::size_t i = 0; i < VarCfgKompo_U.size(); ++i)
        for (PageElement* e : elements_)
            if (e->name() == VarCfgKompo_U[i].KompoName)
                e->setTag(e->Tag() + static_cast<int>(i + 1) * 100);
}

// Gives each variable of the page a display slot and resolves the slots to memory cells or
// controller addresses. Records that use the same symbol share a slot: A, B, A take slots 1, 2, 1
// and VarAnz_U becomes 2.
void TechnologyView::AktZuweis_U()
{
    Pelk1glb& g = v_.g;
    const int p = slotCount();
    VarAnz_U = 0;
    for (QString& z : g.Zuweis_U)
        z = kNoVariable;
    auto assign = [&](std::uint8_t& art, const QString& symbol, std::uint8_t& ref, const QString& element) {
        int j = 1;
        for (; j <= p; ++j) {
            const QString& z = g.Zuweis_U[static_cast<std::size_t>(j - 1)];
            if (z == symbol) {
                ref = static_cast<std::uint8_t>(j);
                return;
            }
            // Slots fill without gaps, so the first empty one ends the search: the symbol cannot
            // stand further on.
            if (z == kNoVariable)
                break;
        }
        // The search ran past the last slot, so the table is full. Setting art to 0 unbinds this
        // channel; its record is erased by the next AktKompoTags once both channels are unbound.
        if (j > p) {
            art = 0;
            ddc::showMessage(QStringLiteral("Die Variable ") + symbol + QStringLiteral(" konnte nicht zugeordnet werden,\r") +
                             QStringLiteral("da nicht mehr als ") + QString::number(p) +
                             QStringLiteral(" Variablen pro Seite verwendet werden k\u00f6nnen!\r") +
                             QStringLiteral("Der Eintrag wurde deshalb entfernt."));
            return;
        }
        // The slot is taken only when the program knows the symbol, so an unknown name uses none
        // up.
        if (crossReference(v_.program, symbol)) {
            g.Zuweis_U[static_cast<std::size_t>(j - 1)] = symbol;
            ref = static_cast<std::uint8_t>(j);
            ++VarAnz_U;
        } else {
            art = 0;
            ddc::showMessage(QStringLiteral("Die Variable ") + symbol + QStringLiteral(" wurde im DDC-Programm\r") +
                             QStringLiteral("nicht gefunden und wird daher aus dem\r") + QStringLiteral("Objekt ") +
                             element + QStringLiteral(" entfernt."));
        }
    };
    for (TVarCfgKompo_U& r : VarCfgKompo_U) {
        if (r.Art == 1)
            assign(r.Art, r.Symbol, r.Ref, r.KompoName);
        else
            r.Ref = 0;
        if (r.Art2 == 1)
            assign(r.Art2, r.Symbol2, r.Ref2, r.KompoName);
    }

    DisplayBindings& b = v_.bind;
    const bool ms = g.process_flg == MS;
    // The lower half of the slots uses the bar outputs and the upper half those of the time
    // course.
    const int half = p / 2;
    if (!ms) {
        b.AdrAusgFeld_B.fill(NullAdr);
        b.AdrAusgFeld_Z.fill(NullAdr);
    } else {
        std::uint16_t first = 0;   // no entry in function 1: nothing named
        if (v_.program.Regfktanz >= 1 && !v_.program.verb(1).CRefadr.empty())
            first = v_.program.verb(1).CRefadr.front().HexAdr;
        // Unused outputs point to the first reference of function 1. The graphic addresses are
        // touched only when the page needs more than the lower half, which otherwise leaves the
        // time course its outputs.
        b.Common_RT_mem.BalkenAnz_adr.fill(first);
        if (VarAnz_U > half)
            b.Common_RT_mem.GrafikAnz_adr.fill(first);
    }
    auto resolve = [&](int from, int to, DisplayRefs& out, std::array<std::uint16_t, kDisplaySlots>& words) {
        for (int r = from; r <= to; ++r) {
            const CRefListType* e = crossReference(v_.program, g.Zuweis_U[static_cast<std::size_t>(r - 1)]);
            // Slots whose name is not found keep what was filled in above.
            if (!e)
                continue;
            // Converts the slot number to an index within its half: with 16 slots, slot 9 is entry
            // 0 of the upper table.
            const auto o = static_cast<std::size_t>(r - from);
            if (ms) {
                out[o] = DisplayRef::controller(e->HexAdr);
                words[o] = e->HexAdr;
            } else {
                out[o] = DisplayRef::cell(e->Symbadr);
            }
        }
    };
    resolve(1, half, b.AdrAusgFeld_B, b.Common_RT_mem.BalkenAnz_adr);
    if (VarAnz_U > half)
        resolve(half + 1, p, b.AdrAusgFeld_Z, b.Common_RT_mem.GrafikAnz_adr);
}

QString TechnologyView::GetVarString(int i, bool channel2) const
{
    if (i < 0 || i >= static_cast<int>(VarCfgKompo_U.size()))
        return QString();
    // The qualified name reaches the free function; without it the member of the same name would
    // hide it.
    return zeptor::GetVarString(VarCfgKompo_U[static_cast<std::size_t>(i)], channel2);
}

void TechnologyView::Zuordnungslistespeichern1Click()
{
    ddc::FileRequest r;
    r.caption = QStringLiteral("Zuordungsliste speichern als...");
    r.dir = ddc::dirOf(ProjektName_U);
    r.filter = QStringLiteral("Textdateien *.txt|*.txt|Alle Dateien (*.*)|*.*");
    r.fileName = QStringLiteral("Zuordnungsliste_") + QString::number(ZiffU) + QStringLiteral(".txt");
    const QString chosen = ddc::dialogs().saveFile(r);
    if (chosen.isEmpty())
        return;
    // The list comes from the records in memory, so it includes bindings that are not saved yet.
    QByteArray text;
    for (const QString& line : assignmentList(ProjektName_U, ZiffU, {VarCfgKopf_U, VarCfgKompo_U}))
        text += ddc::toCp1252Bytes(line) + "\r\n";
    QString why;
    if (!ddc::writeFileAtomic(chosen, text, &why))
        ddc::showMessage(cannotWriteFileText(chosen, why), ddc::MsgIcon::Error);
}

// ---- Values ---------------------------------------------------------------------------------------

int TechnologyView::slotCount() const
{
    return v_.g.isAdsp2191() ? 32 : 16;
}

// With 16 slots, slot 8 is the last bar entry and slot 9 the first time-course entry. Slot 0, an
// unassigned variable, gives NullAdr.
DisplayRef TechnologyView::slotRef(int s) const
{
    const int half = slotCount() / 2;
    if (s >= 1 && s <= half)
        return v_.bind.AdrAusgFeld_B[static_cast<std::size_t>(s - 1)];
    if (s > half && s <= slotCount())
        return v_.bind.AdrAusgFeld_Z[static_cast<std::size_t>(s - half - 1)];
    return NullAdr;
}

// Reads the raw value according to the kind of binding, turns it into a word or a bit if the
// record asks for that, then applies factor and offset. An invalid index gives 0; an invalid slot
// or device leaves the raw value at 0, so the offset still shows.
long double TechnologyView::LeseWert_U(int i, bool channel2)
{
    if (i < 0 || i >= static_cast<int>(VarCfgKompo_U.size()))
        return 0;
    const TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(i)];
    const Pelk1glb& g = v_.g;
    const std::uint8_t art = channel2 ? r.Art2 : r.Art;
    const int slot = channel2 ? r.Ref2 : r.Ref;
    const int lg = channel2 ? r.LgNr2 : r.LGNr;
    const int bit = channel2 ? r.LGBitNr2 : r.LGBitNr;
    const long double factor = channel2 ? r.Faktor2 : r.Faktor;
    const long double offset = channel2 ? r.Offset2 : r.Offset;
    // Only a read of channel 1 sets the display form. A read of channel 2 uses what the last one
    // left, so channel 1 of the same record must be read first, as refresh() does.
    if (!channel2) {
        Worddarst = r.WordDarst;
        BitDarst = r.Bitdarst;
        VarBitNr = r.VarBitNr;
    }
    const bool ms = g.process_flg == MS;
    const int half = slotCount() / 2;
    long double v = 0;
    switch (art) {
    case 1:
        if (slot >= 1 && slot <= slotCount()) {
            // Controller values are integers with 26 fractional bits, so 67108864 reads as 1. In
            // the other modes the slot refers to a cell whose value is taken directly.
            if (ms)
                v = (slot <= half ? static_cast<long double>(g.Ausgfeld_B[static_cast<std::size_t>(slot - 1)])
                                  : static_cast<long double>(g.Ausgfeld_Z[static_cast<std::size_t>(slot - half - 1)])) / kFix26;
            else
                v = v_.valueOf(slotRef(slot));
        }
        break;
    case 2:
        if (validLG(lg))
            v = v_.LGBAD[static_cast<std::size_t>(lg)] / 1024.0L;
        break;
    case 3:
        if (validLG(lg) && bit >= 0 && bit <= 15)
            v = (static_cast<std::uint16_t>(v_.LGBAD[static_cast<std::size_t>(lg)]) >> bit) & 1u ? 1.0L : 0.0L;
        break;
    case 4:
        v = ms ? static_cast<long double>(g.MSring) : static_cast<long double>(v_.currentTakt ? v_.currentTakt() : 0);
        break;
    default:
        break;
    }
    if (ms && art == 1 && slot >= 1 && slot <= kDisplaySlots && (slot <= half || !g.isAdsp2191()) &&
        v_.miniMonitorAktiv && v_.miniMonitorAktiv() && v_.miniMonitorText)
        v_.miniMonitorText(slot, ddc::FloatToStrF(v * factor + offset, ddc::FloatFormat::Fixed, 7, 3).left(7));
    // Shows the value as an unsigned 16-bit word: 1.5 becomes 1536, and -1/1024 becomes 65535.
    if (Worddarst)
        v = low16(v * 1024);
    if (BitDarst)
        v = VarBitNr <= 15 && ((low16(v * 1024) >> VarBitNr) & 1u) ? 1.0L : 0.0L;
    const long double result = v * factor + offset;
    try {
        return ddc::roundToReal48(result);
    } catch (const ddc::Real48Error&) {
        return result;   // beyond the 48-bit real: shown as it is
    }
}

// Writes a raw value, with factor and offset already removed by the caller. Device words and bits
// change in the table; variables go to the program's cell, or in MS mode to XXWert and XXRef as
// the value to be sent.
void TechnologyView::SchreibeWert_U(int i, double raw)
{
    // Set even when the write is refused, so that the next refresh puts the input element back to
    // the value that really holds.
    StartFlag_U = true;
    if (i < 0 || i >= static_cast<int>(VarCfgKompo_U.size()) || !std::isfinite(raw))
        return;
    const TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(i)];
    long double v = raw;
    switch (r.Art) {
    case 2:
        if (!validLG(r.LGNr))
            return;
        // The limits are tested before scaling, so the rounded number always fits 16 bits: 1.5
        // gives 1536, and values from 31.999 upwards give 32767.
        v_.LGBAD[static_cast<std::size_t>(r.LGNr)] =
            static_cast<std::int16_t>(v >= kLimit ? 32767 : v <= -kLimit ? -32768 : ddc::pascalRound(v * 1024));
        break;
    case 3: {
        if (!validLG(r.LGNr) || r.LGBitNr > 15)
            return;
        auto& word = v_.LGBAD[static_cast<std::size_t>(r.LGNr)];
        // The bit number was checked above, so the mask stays within the word. Values from 1
        // upwards set the bit, smaller ones clear it, and the other bits keep their state.
        const auto mask = static_cast<std::uint16_t>(1u << r.LGBitNr);
        word = static_cast<std::int16_t>(v >= 1.0L ? static_cast<std::uint16_t>(word) | mask
                                                   : static_cast<std::uint16_t>(word) & ~mask);
        break;
    }
    case 1: {
        if (r.Ref < 1)
            return;
        if (r.WordDarst) {
            // Undoes the word form of LeseWert_U: an input of 65535 becomes -1 as a signed word
            // and -1/1024 as the value, which reads back as 65535.
            const auto n = ddc::pascalRound(std::clamp<long double>(v, 0, 65535));
            v = static_cast<std::int16_t>(static_cast<std::uint16_t>(n)) / 1024.0L;
        }
        if (v_.g.process_flg == MS) {
            XXWert = ddc::roundToReal48(std::clamp<long double>(v, -kLimit, kLimit));
            XXRef = r.Ref;
        } else if (const DisplayRef ref = slotRef(r.Ref); ref.isCell()) {
            try {
                v_.program.setCellValue(ref.cellHandle(), static_cast<double>(v));
            } catch (const std::exception& e) {
                ddc::showMessage(QString::fromUtf8(e.what()), ddc::MsgIcon::Warning);   // no 48-bit real holds it
            }
        }
        break;
    }
    default:
        break;
    }
}

// Without an element the general format applies; refresh() uses this for value boxes.
QString TechnologyView::FormatWert_U(const PageElement* e, double v) const
{
    if (e && isAnalogueInstrument(GetKompoTyp(e->Tag())))
        return formatValue(e->SignalSettings().ValueFormat, v);
    return xyplot::FormatWert(v);
}

// ---- Display cycle --------------------------------------------------------------------------------

void TechnologyView::pageStep()
{
    if (ProjektOK_U && ((Timer20msFlag_U && timer20Running) || (Timer500msFlag_U && timer500Running)))
        refresh();
    // Cleared even when no refresh ran, so ticks from a stopped page are not made up for later.
    Timer20msFlag_U = false;
    Timer500msFlag_U = false;
}

// One display pass. Each element finds its record through the tag, and unbound elements or kinds
// without a value are skipped. What remains is read, compared with the value last drawn and handed
// to the setter of its kind.
void TechnologyView::refresh()
{
    for (PageElement* e : elements_) {
        const int tag = e->Tag();
        const int index = GetKompoNr(tag);
        const int k = GetKompoTyp(tag);
        GlbKompoNr = index;
        if (index < 1 || index > static_cast<int>(VarCfgKompo_U.size()) || !(k >= 10 || k == 2 || k == 4))
            continue;
        // Input elements are set only in a start pass; a cyclic update would undo what the user is
        // entering.
        if (isInputElement(k) && !StartFlag_U)
            continue;
        if (k == 25) {
            const TLEDMode m = e->Mode();
            // A button is never set from the value, a switch only in a start pass, and an
            // indicator follows in each due pass.
            if (m == TLEDMode::mButton || (m == TLEDMode::mSwitch && !StartFlag_U))
                continue;
        }
        TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(index - 1)];
        // Records of low priority wait for the 500 ms flag, the others for the 20 ms flag.
        if (!StartFlag_U && !(r.NiedrigePrio ? Timer500msFlag_U : Timer20msFlag_U))
            continue;
        const long double v = LeseWert_U(index - 1, false);
        // With a last value of 2.0 and a threshold of 0.1, 2.05 is skipped and 2.2 is drawn.
        if (!StartFlag_U && !r.ImmerZeichnen && std::fabs(v - r.Vorher) <= r.Aenderung)
            continue;
        switch (k) {
        case 2: e->NeueZeilennummer(roundClamped(v)); break;
        case 4: e->NeueBildnummer(roundClamped(v)); break;
        case 10: e->setValueText(FormatWert_U(nullptr, static_cast<double>(v))); break;
        case 11: e->SetStatus(roundClamped(v)); break;
        case 23:
            e->setValueCh1(static_cast<float>(v));
            e->setValueCh2(static_cast<float>(LeseWert_U(index - 1, true)));
            break;
        case 24: {
            // In a start pass the old trail belongs to an earlier state of the page and is
            // dropped.
            if (StartFlag_U)
                e->ClearHistory();
            // digit = DigitalFrom + round(value x digital span / value span); an axis whose value
            // span is 0 keeps its point, and the point stays within 16 bits.
            auto digit = [](const TSignalSettings& s, long double value, auto set) {
                const long double span = static_cast<long double>(s.ValueTo) - s.ValueFrom;
                if (span == 0 || !std::isfinite(span))
                    return;
                const long double d = s.DigitalFrom + static_cast<long double>(
                    roundClamped(value * (static_cast<long double>(s.DigitalTo) - s.DigitalFrom) / span));
                set(static_cast<int>(std::clamp<long double>(std::isnan(d) ? 0 : d, -32768, 32767)));
            };
            // With values from 0 to 10 and digits from 100 to 1100, a value of 2.5 lands at 100 +
            // 250 = 350.
            digit(e->SignalSettingsX(), v, [e](int d) { e->setDigitX(d); });
            digit(e->SignalSettingsY(), LeseWert_U(index - 1, true), [e](int d) { e->setDigitY(d); });
            break;
        }
        case 25: e->setChecked(v >= 1.0L); break;
        case 26:
            e->setXWert(static_cast<double>(v));
            e->setYWert(static_cast<double>(LeseWert_U(index - 1, true)));
            e->NeuerPunkt();
            break;
        case 30: e->setStateOn(v >= 1.0L); break;
        default:
            if (isAnalogueInstrument(k) || (k >= 31 && k <= 33))
                e->setValue(static_cast<float>(v));
            break;
        }
        // Stored only when something was drawn. Small steps therefore add up against the last
        // drawn value, and a slow drift still appears once it passes the threshold.
        r.Vorher = static_cast<double>(v);
    }
    v_.NeuBild = false;
    // Cleared after the loop, so all elements of the pass see the same state and input events
    // raised by setting them are ignored.
    StartFlag_U = false;
}

// Requests a write through the shared state slot. A free slot, or one that already holds a write,
// takes the new value; if another request occupies it, the write is held. Only one is held, so a
// newer input replaces the older.
void TechnologyView::postPageWrite(int recordIndex, double raw)
{
    double e = 0;
    try {
        e = ddc::roundToReal48(raw);
    } catch (const ddc::Real48Error&) {
        return;   // no 48-bit real holds it: nothing to send
    }
    TVisuZustand& slot = v_.main.VisuZuStand;
    if (slot == vzNone || slot == vzSetWert) {
        XXKompoNr = recordIndex;
        XXEingabe = e;
        slot = vzSetWert;
        // An older held write must not follow this newer one.
        held_.reset();
    } else {
        held_ = PendingPageWrite{recordIndex, e};
    }
}

// Moves the held write into the state slot as soon as no other request occupies it; until then it
// stays held and the call does nothing.
void TechnologyView::postHeldWrite()
{
    if (!held_)
        return;
    TVisuZustand& slot = v_.main.VisuZuStand;
    if (slot != vzNone && slot != vzSetWert)
        return;
    XXKompoNr = held_->kompoNr;
    XXEingabe = held_->eingabe;
    slot = vzSetWert;
    held_.reset();
}

// ---- Element events -------------------------------------------------------------------------------

void TechnologyView::inputWrite(int recordIndex, std::uint8_t art, double raw)
{
    // Simulation writes directly. Otherwise only variables can be written, through the request
    // slot, and inputs for device words and bits are refused with a message.
    if (v_.g.process_flg == SIM)
        SchreibeWert_U(recordIndex, raw);
    else if (art == 1)
        postPageWrite(recordIndex, raw);
    else
        ddc::showMessage(masterSlaveDeviceText());
}

// Finds the raw value that shows as 1 or 0 by undoing factor and offset: with factor 2 and offset
// 1, on gives 0 and off gives -0.5. A device bit takes 1 or 0 directly. While StartFlag_U is set
// the change may come from the display itself, so it is ignored.
void TechnologyView::switchInput(PageElement& e, bool on)
{
    const int index = GetKompoNr(e.Tag());
    if (index < 1 || index > static_cast<int>(VarCfgKompo_U.size()) || StartFlag_U)
        return;
    const TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(index - 1)];
    if (r.Art < 1 || r.Art > 3)
        return;
    double raw = on ? 1.0 : 0.0;
    if (r.Art != 3) {
        if (r.Faktor == 0)
            return;   // no raw value shows as 1 or 0
        raw = ((on ? 1.0 : 0.0) - r.Offset) / r.Faktor;
    }
    inputWrite(index - 1, r.Art, raw);
}

// Converts the shown value back to the raw one: 50 with factor 10 and offset 0 gives 5. A factor
// of 0 cannot be undone, so such an input is dropped.
void TechnologyView::AbInputChanged(PageElement& e)
{
    const int index = GetKompoNr(e.Tag());
    if (index < 1 || index > static_cast<int>(VarCfgKompo_U.size()) || StartFlag_U)
        return;
    const TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(index - 1)];
    if (r.Art < 1 || r.Art > 3 || r.Faktor == 0)
        return;
    inputWrite(index - 1, r.Art, (static_cast<double>(e.Value()) - r.Offset) / r.Faktor);
}

void TechnologyView::KompoMouseUp(PageElement& e, PageMouseButton b)
{
    if (b != PageMouseButton::Right)
        return;
    const int index = GetKompoNr(e.Tag());
    if (index < 1 || index > static_cast<int>(VarCfgKompo_U.size()))
        return;
    const int kind = GetKompoTyp(e.Tag());
    const TVarCfgKompo_U& r = VarCfgKompo_U[static_cast<std::size_t>(index - 1)];
    // The order decides: a record that allows input opens the bit or value dialog, even on an
    // analogue instrument. The minimum and maximum are offered only when neither applies.
    if (r.EingabeMgl && r.Art == 3)
        dialogs().setBit(*this, index - 1, e.name());
    else if (r.EingabeMgl && r.Art <= 2)
        dialogs().setValue(*this, e, index - 1, kind);
    else if (isAnalogueInstrument(kind))
        dialogs().minMax(*this, e);
}

// Opens the dialog that binds the element, for one or two channels depending on its kind. A record
// number of 0 is passed on as it is and means that the element has no record yet.
void TechnologyView::KompoDblClick(PageElement& e)
{
    const int index = GetKompoNr(e.Tag());
    const int kind = GetKompoTyp(e.Tag());
    const QString name = e.name();
    bool bound = false;
    if (isTwoChannelElement(kind)) {
        PageDialogs::TwoChannelTexts t;
        if (kind == 23)
            t = {QStringLiteral("Variablen f\u00fcr Minitrend setzen"), QStringLiteral("Kanal 1"), QStringLiteral("Kanal 2")};
        else if (kind == 24)
            t = {QStringLiteral("Variablen f\u00fcr Operating-Point setzen"), QStringLiteral("x-Achse"), QStringLiteral("y-Achse")};
        else
            t = {QStringLiteral("Variablen f\u00fcr XY-Plotter setzen"), QStringLiteral("x-Achse"), QStringLiteral("y-Achse")};
        bound = dialogs().setTwoChannels(*this, index, name, t);
    } else {
        const bool input = isInputElement(kind) || (kind == 25 && e.Mode() != TLEDMode::mIndicator);
        bound = dialogs().setVariable(*this, index, kind, name, input);
    }
    if (bound)
        bindingsEdited();
    // Runs whether or not the dialog reported a binding, so slots and addresses always match the
    // records as they are now.
    AktZuweis_U();
    showPageDevice();
}

void TechnologyView::elementMouseUp(PageElement& e, PageMouseButton b)
{
    // The handler bits were attached by kind in loadLayout. A page link takes precedence, so such
    // an element does not open the input dialogs.
    if (e.handlers() & hPageLink)
        SeitenverweisClick(e, b);
    else if (e.handlers() & hMouseUp)
        KompoMouseUp(e, b);
}

void TechnologyView::elementDblClick(PageElement& e)
{
    if (e.handlers() & hDblClick)
        KompoDblClick(e);
}

void TechnologyView::elementSwitched(PageElement& e, bool on)
{
    // Events of elements without the matching handler bit are dropped; the value and status events
    // below follow the same rule.
    if (!(e.handlers() & hSwitch))
        return;
    if (on)
        RxSwitchOnOn(e);
    else
        RxSwitchOnOff(e);
}

void TechnologyView::elementValueChanged(PageElement& e)
{
    if (e.handlers() & hInputChanged)
        AbInputChanged(e);
}

void TechnologyView::elementStatusChanged(PageElement& e)
{
    if (e.handlers() & hLEDChanged)
        AbLEDChanged(e);
}

} // namespace zeptor
