/*
 * Presents a ProtocolModel as a dialog with five axis pages, and prints it. Widgets are built once
 * and registered by name; refresh() copies the whole model into them, while the edit signals carry
 * typed text back. The refreshing_ flag separates the two directions, so that filling a widget
 * isn't taken for input. A button click goes by name through runCommand(), which calls a fixed
 * method or an installed command, and refresh() shows what an installed command changed. Printing
 * asks the layout for a list of steps per page and replays them with a painter.
 */
#include "qvxview/protocols/ui/tprotokolldlg.h"

#include "common/captions.h"
#include "common/dialogs.h"
#include "common/help.h"
#include "common/tcolor.h"
#include "qvxview/protocols/csvprotocol.h"
#include "qvxview/protocols/protocolarchive.h"
#include "qvxview/protocols/protocolform.h"
#include "qvxview/protocols/protocolscatter.h"
#include "qvxview/protocols/setuppicture.h"
#include "qvxview/protocols/testend.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>

namespace qvxview::ui {

namespace {

using N = ProtocolComponentNames;

constexpr int kClientWidth = 649;
constexpr int kClientHeight = 679;
constexpr int kPageHeight = 2350;
constexpr int kPageWidth = 480;
constexpr int kGridRowHeight = 20;
// Larger set-up pictures are scaled down so that their longer side has this many pixels, which
// limits the memory they take.
constexpr int kMaxPictureSide = 2048;
constexpr int kPrintResolution = 600;

QColor qcolor(xyplot::TColor c)
{
    // fromRgb() ignores the alpha part of the value, so the colour is opaque.
    return QColor::fromRgb(ddc::argbOfTColor(c));
}

QString displayText(QString s)
{
    // Model texts break lines with CR, while a label breaks at LF. Each CR is replaced one for
    // one, so "A\rB" shows as two lines.
    return s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

QStringList memoLines(const QString& text)
{
    // Splitting an empty text would give one empty line, but an empty memo has to compare equal to
    // an empty comment list.
    if (text.isEmpty())
        return {};
    // Just one trailing empty entry is dropped: "a\nb\n" splits into a, b and an empty string and
    // yields two lines, while "a\n\n" keeps its blank second line.
    QStringList lines = text.split(QLatin1Char('\n'));
    // A line break after the last line makes no line of its own.
    if (!lines.isEmpty() && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

// Measuring and drawing both take their font from here, so the widths the layout worked with fit
// the printed text.
QFont printFont(const PrintFont& f)
{
    QFont font(f.family, f.pointSize, f.bold ? QFont::Bold : QFont::Normal);
    font.setUnderline(f.underline);
    // Letters stay letters (no ligatures), so the printed text reads back as it was written.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// Gives the layout its text sizes: textWidth() in the printer's device units, screenTextSize() in
// screen units of the window's font. The printer isn't owned and must outlive this object.
class PrinterMeasure : public PrintMeasure {
public:
    PrinterMeasure(QPaintDevice* printer, const QFont& screen) : printer_(printer), screen_(screen) {}
    int textWidth(const QString& text, const PrintFont& f) const override
    {
        return QFontMetrics(printFont(f), printer_).horizontalAdvance(text);
    }
    QSize screenTextSize(const QString& text) const override { return QFontMetrics(screen_).size(0, text); }

private:
    QPaintDevice* printer_;
    QFont screen_;
};

void drawText(QPainter& p, const PrintStep& s)
{
    p.setFont(printFont(s.font));
    p.setPen(qcolor(s.font.color));
    const QFontMetrics fm(p.font(), p.device());
    // QPainter places text by its baseline, while a step gives the top edge. With y1 = 100 and an
    // ascent of 40 the baseline lies at 140.
    p.drawText(QPoint(s.x1, s.y1 + fm.ascent()), s.text);
}

void drawRectangle(QPainter& p, const PrintStep& s)
{
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(qcolor(s.pen), 0));
    // The corners may come in either order. QRect counts its second point as inside, so the larger
    // coordinate is reduced by one: x1 = 50 and x2 = 10 give left 10, right 49 and a width of 40.
    const QRect r = QRect(QPoint(std::min(s.x1, s.x2), std::min(s.y1, s.y2)), QPoint(std::max(s.x1, s.x2) - 1, std::max(s.y1, s.y2) - 1));
    p.drawRect(r);
}

QRect stepRect(const PrintStep& s)
{
    // Unlike drawRectangle(), this expects x1 < x2 and y1 < y2. From x1 = 100 to x2 = 300 the
    // rectangle is 200 wide.
    return QRect(QPoint(s.x1, s.y1), QPoint(s.x2 - 1, s.y2 - 1));
}

} // namespace

// --- Set-up pictures ------------------------------------------------------------------------------------

std::optional<QSize> SetupPictureCache::load(const QString& path)
{
    // Successes and failures are both remembered by path, so a repeated load neither decodes the
    // file again nor notices that it has changed on disk.
    if (auto it = natural_.constFind(path); it != natural_.constEnd())
        return *it;
    if (failed_.contains(path))
        return std::nullopt;
    QImageReader reader(path);
    const QSize natural = reader.size();
    // The scaled size must be set before read(). A picture of 4096 x 3072 is decoded as 2048 x
    // 1536, yet the caller still gets 4096 x 3072 as its natural size.
    if (natural.isValid() && std::max(natural.width(), natural.height()) > kMaxPictureSide)
        reader.setScaledSize(natural.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio));
    // Counts attempts, so a picture that can't be decoded counts too.
    ++decodes_;
    const QImage img = reader.read();
    if (img.isNull()) {
        failed_.insert(path);
        return std::nullopt;
    }
    // Some formats don't tell their size before decoding; the decoded image then supplies it.
    const QSize size = natural.isValid() ? natural : img.size();
    natural_.insert(path, size);
    pictures_.insert(path, img);
    return size;
}

SetupImageView::SetupImageView(QWidget* parent) : QWidget(parent) {}

// Takes over size and picture from the model's state. When the state isn't loaded, a null image
// replaces the previous one, so an old picture can't stay visible.
void SetupImageView::show(const SetupImageState& state, const QImage& picture)
{
    resize(state.Width, state.Height);
    picture_ = state.loaded ? picture : QImage();
    cleared_ = state.cleared;
    update();
}

// A picture is stretched to the widget's size, which show() took from the state. Without one, a
// cleared view is filled with the window colour; otherwise nothing is painted and the background
// behind the widget remains.
void SetupImageView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture_.isNull())
        p.drawImage(rect(), picture_);
    else if (cleared_)
        p.fillRect(rect(), palette().color(QPalette::Window));
}

// --- Window -----------------------------------------------------------------------------------------------

Tprotokolldlg::Tprotokolldlg(const EvaluationSettings& settings, ProtocolGlobals& globals, QWidget* parent)
    : QDialog(parent), model_(settings, globals, *this)
{
    setObjectName(QStringLiteral("protokolldlg"));
    QFont f(QStringLiteral("MS Sans Serif"), 8, QFont::Bold);
    // The font has to be set before buildWindow(), which derives the larger font of Label5 from
    // it.
    setFont(f);
    model_.setPictures(&pictures_);
    // The model was given this window as *this in the initialiser list, but the plotter ports
    // exist only after buildWindow(). FormCreate() therefore runs after it, and the closing
    // refresh() shows the state it leaves.
    buildWindow();
    FormCreate(model_);
    connectEdits();
    installCommands();
    refresh();
}

void Tprotokolldlg::installCommands()
{
    // The four buttons missing from this table, CancelBtn, BitBtn1, BitBtn4 and HelpBtn, are
    // handled directly in runCommand(). BitBtn10 deliberately shares the handler of BitBtn7, its
    // counterpart on the other panel.
    model_.setCsvReader([](ProtocolModel& m, const QString& file) { ReadCsvProtocol(m, file); });
    const std::pair<const char*, void (*)(ProtocolModel&)> commands[] = {
        {"BitBtn2", &qvxview::BitBtn2Click},   {"BitBtn3", &qvxview::BitBtn3Click},   {"BitBtn5", &qvxview::BitBtn5Click},
        {"BitBtn6", &qvxview::BitBtn6Click},   {"BitBtn7", &qvxview::BitBtn7Click},   {"BitBtn8", &qvxview::BitBtn8Click},
        {"BitBtn9", &qvxview::BitBtn9Click},   {"BitBtn10", &qvxview::BitBtn7Click},  {"BitBtn11", &qvxview::BitBtn11Click},
        {"BitBtn12", &qvxview::BitBtn12Click},
    };
    for (const auto& [button, f] : commands)
        setCommand(QString::fromLatin1(button), [this, f] { f(model_); });
}

Tprotokolldlg::~Tprotokolldlg() = default;

ProtocolPlotter& Tprotokolldlg::plotter(int axis, int k)
{
    // Axis runs from 1 to 5 and k from 1 to 3. The slots with index 0 stay empty and must not be
    // asked for; at() throws beyond the end of the arrays.
    return *ports_.at(static_cast<std::size_t>(axis)).at(static_cast<std::size_t>(k));
}

xyplot::TXYPlotter* Tprotokolldlg::Plotters(int axis, int k) const
{
    // Out-of-range numbers give null here, in contrast to plotter().
    if (axis < 1 || axis > 5 || k < 1 || k > 3)
        return nullptr;
    return plotters_[static_cast<std::size_t>(axis)][static_cast<std::size_t>(k)];
}

QWidget* Tprotokolldlg::component(const QString& name) const
{
    // An unknown name gives null, which refresh() relies on for captions and hints that have no
    // widget.
    return components_.value(name);
}

void Tprotokolldlg::buildWindow()
{
    setWindowTitle(model_.Caption);
    setFixedSize(kClientWidth, kClientHeight);
    move(209, 49);
    // The registered name is the key that links a widget to the model's captions, hints, and
    // hidden, disabled and read-only states, so it must match the name used there.
    auto keep = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        components_.insert(name, w);
        return w;
    };

    auto* panel1 = static_cast<QFrame*>(keep(new QFrame(this), QStringLiteral("Panel1")));
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setGeometry(0, 0, 260, 52);
    keep(new QLineEdit(panel1), QStringLiteral("Edit21"))->setGeometry(4, 4, 252, 21);
    keep(new QLineEdit(panel1), QStringLiteral("Edit27"))->setGeometry(4, 27, 252, 21);
    auto* panel2 = static_cast<QFrame*>(keep(new QFrame(this), QStringLiteral("Panel2")));
    panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel2->setGeometry(260, 0, 252, 52);
    auto* label5 = new QLabel(panel2);
    keep(label5, QStringLiteral("Label5"));
    QFont big = font();
    big.setPointSize(12);
    label5->setFont(big);
    label5->setAlignment(Qt::AlignCenter);
    label5->setGeometry(2, 2, 248, 48);
    auto* panel3 = static_cast<QFrame*>(keep(new QFrame(this), QStringLiteral("Panel3")));
    panel3->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel3->setGeometry(512, 0, 137, 52);
    auto* label6 = new QLabel(panel3);
    keep(label6, QStringLiteral("Label6"));
    label6->setAlignment(Qt::AlignCenter);
    label6->setGeometry(2, 2, 133, 48);

    notebook_ = new QTabWidget(this);
    notebook_->setObjectName(QStringLiteral("TabbedNotebook1"));
    notebook_->setGeometry(0, 54, 510, kClientHeight - 54);
    // The tabs start without text; refresh() sets it from the model.
    for (int a = 1; a <= 5; ++a)
        notebook_->addTab(buildPage(a), QString());
    // Connected after the tabs are added, because adding the first one already changes the current
    // index. The flag keeps the setCurrentIndex() in refresh() from coming back here as a user's
    // page change.
    connect(notebook_, &QTabWidget::currentChanged, this, [this](int p) {
        if (!refreshing_)
            TabbedNotebook1Change(p);
    });
    buildRightColumn();
}

QWidget* Tprotokolldlg::buildPage(int a)
{
    // The scroll box numbers skip 2: page 1 has ScrollBox1, page 2 has ScrollBox3 and page 5 has
    // ScrollBox6.
    static const int scrollBoxes[5] = {1, 3, 4, 5, 6};
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("ScrollBox") + QString::number(scrollBoxes[a - 1]));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* page = new QWidget;
    page->setFixedSize(kPageWidth, kPageHeight);
    // The scroll area takes ownership of the page, and the notebook later takes the scroll area
    // through addTab().
    scroll->setWidget(page);
    auto keep = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        components_.insert(name, w);
        return w;
    };
    auto label = [&](const QString& name, int x, int y, int w = 200, int h = 18) {
        auto* l = new QLabel(page);
        if (!name.isEmpty())
            keep(l, name);
        l->setGeometry(x, y, w, h);
        return l;
    };

    auto* bevel = new QFrame(page);
    bevel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    bevel->setGeometry(8, 2, 460, 33);
    auto* title = new QLabel(bevel);
    keep(title, N::pageTitleLabel(a));
    title->setGeometry(4, 2, 452, 29);
    title->setWordWrap(true);

    for (int r = 1; r <= 5; ++r) {
        // Rows are 22 pixels apart: row 1 starts at 38, row 5 at 126 and ends at 147, just above
        // the module line at 150.
        const int y = 38 + 22 * (r - 1);
        label(N::headerLabel(a, r), 8, y + 2, 150);
        keep(new QLineEdit(page), N::headerEdit(a, r))->setGeometry(160, y, 300, 21);
    }
    label(N::moduleCaptionLabel(a), 8, 150, 60);
    label(N::moduleLabel(a), 70, 150, 390);
    label(N::headerLabel(a, 6), 8, 174, 240);
    keep(new QLineEdit(page), N::headerEdit(a, 6))->setGeometry(250, 172, 210, 21);
    label(N::headerLabel(a, 7), 8, 198, 240);
    // Row 7 has no edit field; its value is this label, which is why the loops over the header
    // edits stop at 6.
    label(N::cycleCountLabel(a), 250, 198, 210);

    label(N::parametrisationLabel(a), 8, 220, 460);
    auto* params = new QTableWidget(21, 6, page);
    keep(params, N::parameterGrid(a));
    // 21 rows of 20 pixels plus 4 make 424, so the grid ends at 662, just before the next label at
    // 666.
    params->setGeometry(8, 238, 460, 21 * kGridRowHeight + 4);

    label(N::interruptionsLabel(a), 8, 666, 300);
    auto* breaks = new QTableWidget(2, 4, page);
    keep(breaks, N::interruptionGrid(a));
    breaks->setGeometry(8, 684, 460, 176);
    for (QTableWidget* g : {params, breaks}) {
        g->horizontalHeader()->hide();
        g->verticalHeader()->hide();
        g->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
        // The grids only display the model. No signal carries a cell back, so the cells must not
        // be editable.
        g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    }
    params->setColumnWidth(0, 120);
    for (int c = 1; c < 6; ++c)
        params->setColumnWidth(c, 88);
    breaks->setColumnWidth(0, 30);
    breaks->setColumnWidth(1, 120);
    breaks->setColumnWidth(2, 120);
    breaks->setColumnWidth(3, 260);

    label(N::commentLabel(a), 8, 866, 200);
    auto* memo = new QPlainTextEdit(page);
    keep(memo, N::commentMemo(a));
    memo->setFont(QFont(QStringLiteral("Arial"), 7));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(8, 884, 460, 100);

    label(N::setupLabel(a), 8, 990, 200);
    auto* image = new SetupImageView(page);
    keep(image, N::setupImage(a));
    image->setGeometry(8, 1008, 460, 270);

    auto* force = new xyplot::TXYPlotter(page);
    keep(force, N::plotter(a, 1));
    force->setGeometry(8, 1284, kForcePlotWidth, kForcePlotHeight);
    plotters_[static_cast<std::size_t>(a)][1] = force;
    // Each pass places a hint, a title field and a plotter. The block for k = 2 starts at 1630,
    // the one for k = 3 at 1980.
    int y = 1630;
    for (int k = 2; k <= 3; ++k) {
        label(N::titleHintLabel(a, k), 8, y, 460);
        keep(new QLineEdit(page), N::plotTitleEdit(a, k))->setGeometry(8, y + 18, 300, 21);
        auto* free = new xyplot::TXYPlotter(page);
        keep(free, N::plotter(a, k));
        free->setGeometry(8, y + 42, kFreePlotWidth, kFreePlotHeight);
        plotters_[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] = free;
        y += 350;
    }
    for (int k = 1; k <= 3; ++k) {
        xyplot::TXYPlotter* p = plotters_[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)];
        configureProtocolPlotter(p->plot(), a, k);
        p->SetTitelFont(QFont(QStringLiteral("MS Sans Serif"), 8));
        // The port refers to the plot inside the widget, so it is created once the plotter exists
        // and is configured. plotter() hands these ports out.
        ports_[static_cast<std::size_t>(a)][static_cast<std::size_t>(k)] = std::make_unique<XYProtocolPlotter>(p->plot());
    }
    return scroll;
}

void Tprotokolldlg::buildRightColumn()
{
    auto keep = [this](QWidget* w, const QString& name) {
        w->setObjectName(name);
        components_.insert(name, w);
        return w;
    };
    auto button = [&](QWidget* parent, const QString& name, int x, int y, int w = 132, int h = 25) {
        auto* b = new QPushButton(parent);
        keep(b, name);
        b->setGeometry(x, y, w, h);
        b->setAutoDefault(false);
        // The click passes on the name and not a function, so a command can be installed or
        // replaced after the button was built.
        connect(b, &QPushButton::clicked, this, [this, name] { runCommand(name); });
        return b;
    };
    auto label = [&](QWidget* parent, const QString& name, int x, int y, int w = 124, int h = 16) {
        auto* l = new QLabel(parent);
        keep(l, name);
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto panel = [&](const QString& name, int y, int h) {
        auto* p = new QFrame(this);
        keep(p, name);
        p->setFrameStyle(QFrame::Panel | QFrame::Raised);
        p->setGeometry(514, y, 132, h);
        return p;
    };
    const int x = 514;
    button(this, QStringLiteral("CancelBtn"), x, 58);
    button(this, QStringLiteral("BitBtn1"), x, 86);
    keep(new QCheckBox(this), QStringLiteral("CheckBox16"))->setGeometry(x + 4, 114, 128, 20);
    button(this, QStringLiteral("BitBtn3"), x, 136);

    QFrame* archive = panel(QStringLiteral("Panel10"), 166, 98);
    label(archive, QStringLiteral("Label78"), 4, 2);
    label(archive, QStringLiteral("Label84"), 6, 18);
    // The boxes stand 24 pixels apart, from x = 4 for axis 1 to x = 100 for axis 5.
    for (int a = 1; a <= 5; ++a)
        keep(new QCheckBox(archive), N::archiveCheckBox(a))->setGeometry(4 + 24 * (a - 1), 34, 20, 18);
    label(archive, QStringLiteral("Label85"), 4, 52);
    button(archive, QStringLiteral("BitBtn4"), 4, 70, 124, 24);

    // The marker panel (memory images) and the scatter panel (CSV protocols) share their place.
    QFrame* marker = panel(QStringLiteral("Panel11"), 268, 132);
    label(marker, QStringLiteral("Label4"), 4, 2);
    button(marker, QStringLiteral("BitBtn5"), 4, 20, 124, 24);
    button(marker, QStringLiteral("BitBtn6"), 4, 46, 124, 24);
    label(marker, QStringLiteral("Label86"), 4, 76);
    button(marker, QStringLiteral("BitBtn7"), 4, 94, 124, 24);
    QFrame* scatter = panel(QStringLiteral("Panel12"), 268, 188);
    label(scatter, QStringLiteral("Label97"), 4, 2);
    button(scatter, QStringLiteral("BitBtn8"), 4, 20, 124, 22);
    button(scatter, QStringLiteral("BitBtn9"), 4, 44, 124, 22);
    button(scatter, QStringLiteral("BitBtn11"), 4, 68, 124, 22);
    label(scatter, QStringLiteral("Label98"), 4, 94, 70);
    keep(new QLineEdit(scatter), QStringLiteral("Edit43"))->setGeometry(76, 92, 48, 20);
    label(scatter, QStringLiteral("Label99"), 4, 116, 70);
    keep(new QLineEdit(scatter), QStringLiteral("Edit44"))->setGeometry(76, 114, 48, 20);
    button(scatter, QStringLiteral("BitBtn12"), 4, 138, 124, 22);
    button(scatter, QStringLiteral("BitBtn10"), 4, 162, 124, 22);

    QFrame* compound = panel(QStringLiteral("Panel9"), 460, 142);
    label(compound, QStringLiteral("Label61"), 4, 2);
    label(compound, QStringLiteral("Label77"), 4, 18);
    // Each row holds two boxes of the ten: n = 3 puts box 3 at the left and box 8 at the right,
    // both at y = 76.
    for (int n = 1; n <= 5; ++n) {
        keep(new QCheckBox(compound), N::axisCheckBox(n))->setGeometry(4, 36 + 20 * (n - 1), 80, 18);
        keep(new QCheckBox(compound), N::axisCheckBox(n + 5))->setGeometry(96, 36 + 20 * (n - 1), 30, 18);
    }
    button(this, QStringLiteral("BitBtn2"), x, 610);
    button(this, QStringLiteral("HelpBtn"), x, 640);
}

void Tprotokolldlg::connectEdits()
{
    // Gives null for a name that isn't a registered line edit, so the widgets must be built before
    // this method runs.
    auto edit = [this](const QString& name) { return qobject_cast<QLineEdit*>(component(name)); };
    // textChanged is also emitted by setText(). Without the check of refreshing_, the handlers
    // would write into the model while refresh() is still reading it.
    connect(edit(QStringLiteral("Edit21")), &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!refreshing_)
            model_.Edit21 = t;
    });
    connect(edit(QStringLiteral("Edit27")), &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!refreshing_)
            model_.Edit27 = t;
    });
    for (int a = 1; a <= 5; ++a) {
        // The model's header rows are counted from 1, like the edit fields, so r indexes the array
        // without a shift.
        for (int r = 1; r <= 6; ++r)
            connect(edit(N::headerEdit(a, r)), &QLineEdit::textChanged, this, [this, a, r](const QString& t) {
                if (!refreshing_)
                    model_.page(a).headerEdits[static_cast<std::size_t>(r)] = t;
            });
        for (int k = 2; k <= 3; ++k)
            connect(edit(N::plotTitleEdit(a, k)), &QLineEdit::textChanged, this, [this, a, k](const QString& t) {
                if (!refreshing_)
                    plotTitleEdited(model_, a, k, t);
            });
        auto* memo = qobject_cast<QPlainTextEdit*>(component(N::commentMemo(a)));
        // The memo's signal carries no text, so commentEdited() fetches it from the widget.
        connect(memo, &QPlainTextEdit::textChanged, this, [this, a] { commentEdited(a); });
        auto* box = qobject_cast<QCheckBox*>(component(N::archiveCheckBox(a)));
        connect(box, &QCheckBox::toggled, this, [this, a](bool on) {
            if (!refreshing_)
                archiveBoxClicked(model_, a, on);
        });
    }
    // The range of the scatter panel is read from the model.
    for (const char* range : {"Edit43", "Edit44"})
        connect(edit(QString::fromLatin1(range)), &QLineEdit::textChanged, this, [this, range](const QString& t) {
            // The text is stored as a caption under the field's name. refresh() writes captions
            // into line edits too, so the typed range survives the next refresh.
            if (!refreshing_)
                model_.setCaption(QString::fromLatin1(range), t);
        });
    connect(qobject_cast<QCheckBox*>(component(QStringLiteral("CheckBox16"))), &QCheckBox::toggled, this, [this](bool on) {
        if (!refreshing_)
            model_.SecondPage = on;
    });
}

void Tprotokolldlg::commentEdited(int a)
{
    if (refreshing_)
        return;
    auto* memo = qobject_cast<QPlainTextEdit*>(component(N::commentMemo(a)));
    // Uses the same splitting as the comparison in refresh(), so that a typed text and its stored
    // lines count as equal.
    model_.page(a).comment = memoLines(memo->toPlainText());
}

void Tprotokolldlg::showGrid(QTableWidget* w, const ProtocolGrid& g)
{
    // Shrinking the table deletes the surplus items, while the remaining ones are reused below.
    w->setColumnCount(g.ColCount());
    w->setRowCount(g.RowCount());
    for (int r = 0; r < g.RowCount(); ++r)
        for (int c = 0; c < g.ColCount(); ++c) {
            QTableWidgetItem* item = w->item(r, c);
            if (!item) {
                item = new QTableWidgetItem;
                w->setItem(r, c, item);
            }
            // The argument order differs: the model's grid takes the column first, the table
            // widget the row.
            item->setText(g.cell(c, r));
            // Row 0 and column 0 are the grid's fixed cells.
            if (r == 0 || c == 0)
                item->setBackground(palette().color(QPalette::Button));
        }
}

void Tprotokolldlg::refresh()
{
    // Stays set until the last widget is filled, because nearly every setter below can emit a
    // signal that connectEdits() or the notebook listens to.
    refreshing_ = true;
    setWindowTitle(model_.Caption);
    // Captions are applied by name first. The fields set one by one further down come later, so
    // they win where both give a text for the same widget.
    for (auto it = model_.captions.constBegin(); it != model_.captions.constEnd(); ++it) {
        QWidget* w = component(it.key());
        if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(it.value());
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(it.value());
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setText(it.value());
    }
    for (auto it = model_.hints.constBegin(); it != model_.hints.constEnd(); ++it)
        if (QWidget* w = component(it.key()))
            w->setToolTip(it.value());
    // Visibility and enabling are set for each registered widget, so one that the model no longer
    // hides or disables returns to normal.
    for (auto it = components_.constBegin(); it != components_.constEnd(); ++it) {
        QWidget* w = it.value();
        w->setHidden(model_.isHidden(it.key()));
        w->setEnabled(!model_.isDisabled(it.key()));
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(model_.readOnly.contains(it.key()));
    }
    qobject_cast<QLabel*>(component(QStringLiteral("Label6")))->setText(displayText(model_.Label6));
    qobject_cast<QLineEdit*>(component(QStringLiteral("Edit21")))->setText(model_.Edit21);
    qobject_cast<QLineEdit*>(component(QStringLiteral("Edit27")))->setText(model_.Edit27);
    qobject_cast<QCheckBox*>(component(QStringLiteral("CheckBox16")))->setChecked(model_.SecondPage);
    for (int n = 1; n <= 10; ++n)
        qobject_cast<QCheckBox*>(component(N::axisCheckBox(n)))->setChecked(model_.AxisCheckBoxes[static_cast<std::size_t>(n)]);
    for (int a = 1; a <= 5; ++a) {
        const ProtocolPage& p = model_.page(a);
        notebook_->setTabText(a - 1, model_.caption(N::pageTab(a)));
        qobject_cast<QLabel*>(component(N::pageTitleLabel(a)))->setText(p.title);
        for (int r = 1; r <= 6; ++r)
            qobject_cast<QLineEdit*>(component(N::headerEdit(a, r)))->setText(p.headerEdits[static_cast<std::size_t>(r)]);
        qobject_cast<QLabel*>(component(N::moduleLabel(a)))->setText(p.module);
        qobject_cast<QLabel*>(component(N::cycleCountLabel(a)))->setText(p.cycleCount);
        auto* param = qobject_cast<QLabel*>(component(N::parametrisationLabel(a)));
        param->setText(p.parametrisationCaption);
        QPalette pal = param->palette();
        pal.setColor(QPalette::WindowText, qcolor(p.parametrisationColor));
        param->setPalette(pal);
        showGrid(qobject_cast<QTableWidget*>(component(N::parameterGrid(a))), p.parameters);
        showGrid(qobject_cast<QTableWidget*>(component(N::interruptionGrid(a))), p.interruptions);
        auto* memo = qobject_cast<QPlainTextEdit*>(component(N::commentMemo(a)));
        const QString text = p.comment.join(QLatin1Char('\n'));
        // setPlainText() would reset the cursor and the undo history, so the memo is rewritten
        // only when its lines differ. After typing "a" and Enter the memo holds "a\n" and the
        // model one line "a"; they count as equal and the new line stays.
        if (memoLines(memo->toPlainText()) != p.comment)
            memo->setPlainText(text);
        auto* image = static_cast<SetupImageView*>(component(N::setupImage(a)));
        image->show(p.setupImage, pictures_.picture(p.setupImage.file));
        qobject_cast<QCheckBox*>(component(N::archiveCheckBox(a)))->setChecked(model_.ArchiveCheckBoxes[static_cast<std::size_t>(a)]);
        for (int k = 2; k <= 3; ++k)
            qobject_cast<QLineEdit*>(component(N::plotTitleEdit(a, k)))->setText(p.plotTitleEdits[static_cast<std::size_t>(k)]);
    }
    // PageIndex counts from 0, like the tabs. This must come before the flag is cleared, since a
    // changed index emits currentChanged.
    notebook_->setCurrentIndex(model_.PageIndex);
    refreshing_ = false;
}

void Tprotokolldlg::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // A window can receive several show events, for example after being hidden. FormShow() is to
    // run for the first one alone.
    if (shown_)
        return;
    shown_ = true;
    FormShow(model_);
    refresh();
    for (int a = 1; a <= 5; ++a)
        for (int k = 1; k <= 3; ++k)
            Plotters(a, k)->sync();
}

void Tprotokolldlg::keyPressEvent(QKeyEvent* e)
{
    // Escape is the close button's key: it closes with " Schließen".
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // QDialog's own handling of Escape would call reject() and bypass the model's closing step
        // with its list of failures.
        CancelBtnClick();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Tprotokolldlg::setCommand(const QString& button, std::function<void()> command)
{
    // An existing entry of the same name is replaced, so a window set-up can override what
    // installCommands() put in. Entries for the four names that runCommand() handles itself have
    // no effect.
    commands_.insert(button, std::move(command));
}

void Tprotokolldlg::runCommand(const QString& name)
{
    if (name == QLatin1String("CancelBtn"))
        return CancelBtnClick();
    if (name == QLatin1String("BitBtn1"))
        return BitBtn1Click();
    if (name == QLatin1String("BitBtn4"))
        return BitBtn4Click();
    if (name == QLatin1String("HelpBtn"))
        return HelpBtnClick();
    // An installed but empty function is treated like a missing one and leads to the message
    // below.
    if (auto it = commands_.constFind(name); it != commands_.constEnd() && *it) {
        (*it)();
        // Commands work on the model alone, so the widgets have to be brought up to date
        // afterwards.
        refresh();
        return;
    }
    ddc::showMessage(ddc::notAvailableText(model_.caption(name).trimmed()));
}

void Tprotokolldlg::CancelBtnClick()
{
    // The qualified name picks the free function; unqualified, the member would call itself. The
    // same holds for the other handlers named alike.
    const QStringList failures = qvxview::CancelBtnClick(model_);
    if (!failures.isEmpty()) {
        // With failures to report the dialog stays open, and accept() is reached only when the
        // list is empty.
        ddc::showMessage(failures.join(QLatin1Char('\r')), ddc::MsgIcon::Error);
        return;
    }
    accept();
}

void Tprotokolldlg::BitBtn4Click()
{
    qvxview::BitBtn4Click(model_);
}

void Tprotokolldlg::HelpBtnClick()
{
    ddc::helpContext(150);
}

void Tprotokolldlg::TabbedNotebook1Change(int page)
{
    qvxview::TabbedNotebook1Change(model_, page);
    // refresh() selects the tab from model_.PageIndex, so the model has the last word on which
    // page is shown.
    refresh();
}

void Tprotokolldlg::BitBtn1Click()
{
    const QString question = printConfirmationText(model_.settings().Language);
    // An empty question text ends the command without printing.
    if (question.isEmpty())
        return;
    if (ddc::dialogs().message({question, QString(), ddc::MsgIcon::Information, ddc::MsgButton::YesNo, 0, 0}) != ddc::MsgButton::Yes)
        return;
    std::unique_ptr<QPrinter> printer;
    // An installed chooser replaces the default printer. If it returns null, printing is dropped
    // without a message.
    if (printerChooser_)
        printer = printerChooser_(this);
    else
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (!printer)
        return;
    if (!printTo(*printer))
        ddc::showMessage(QStringLiteral("Der Drucker kann nicht benutzt werden."), ddc::MsgIcon::Error);
}

bool Tprotokolldlg::printTo(QPrinter& printer)
{
    // The print's margins and columns are fixed numbers of device units, laid out for a printer
    // of 600 dots per inch; every printer prints them at that resolution, so pages look alike.
    printer.setResolution(kPrintResolution);
    // The painter starts after the resolution is set, since a change of resolution during painting
    // would not take effect.
    QPainter p;
    if (!p.begin(&printer))
        return false;
    const PrinterMeasure measure(&printer, font());
    // The whole job is laid out before anything is drawn, in device units of this printer at the
    // resolution set above.
    const PrintJob job = layoutProtocolPrint(model_, printer.width(), printer.height(), measure);
    const int a = job.axis;
    for (std::size_t n = 0; n < job.pages.size(); ++n) {
        // begin() already provides the first page, so a new one is needed only from the second on:
        // three pages take two calls.
        if (n > 0)
            printer.newPage();
        // Steps are drawn in list order, so a later one covers an earlier one where they overlap.
        for (const PrintStep& s : job.pages[n]) {
            switch (s.kind) {
            case PrintStep::Kind::Text:
                drawText(p, s);
                break;
            case PrintStep::Kind::Line:
                // A pen of width 0 is cosmetic and draws one device pixel wide whatever the scale.
                p.setPen(QPen(Qt::black, 0));
                p.drawLine(s.x1, s.y1, s.x2, s.y2);
                break;
            case PrintStep::Kind::Rectangle:
                drawRectangle(p, s);
                break;
            case PrintStep::Kind::SetupPicture: {
                const SetupImageState& img = model_.page(a).setupImage;
                const QImage picture = pictures_.picture(img.file);
                // The same choice as in SetupImageView::paintEvent(): picture, window colour or
                // nothing, so paper and screen agree.
                if (img.loaded && !picture.isNull())
                    p.drawImage(stepRect(s), picture);
                else if (img.cleared)
                    p.fillRect(stepRect(s), palette().color(QPalette::Window));
                break;
            }
            case PrintStep::Kind::PlotPicture: {
                xyplot::TXYPlotter* plot = Plotters(a, s.plotter);
                // The plotter is synchronised before its picture is read, so the print takes the
                // plot's current state.
                plot->sync();
                // The annotations are painted into a separate image, so the picture on the screen
                // stays without them.
                QImage copy = plot->Img->Picture().convertToFormat(QImage::Format_RGB32);
                // Must be set before text is drawn, because point sizes are converted with the
                // image's resolution: 3780 dots per metre are about 96 per inch, so 8 points
                // become roughly 10.7 pixels.
                copy.setDotsPerMeterX(3780);  // 96 dots per inch: the screen picture's own
                copy.setDotsPerMeterY(3780);
                {
                    // The inner block ends this painter before the finished image is drawn onto
                    // the page.
                    QPainter q(&copy);
                    // Annotation coordinates are pixels of the plot picture, not of the page;
                    // stepRect() then scales them together with the picture. Kinds other than text
                    // and rectangle are skipped.
                    for (const PrintStep& n : s.annotations) {
                        if (n.kind == PrintStep::Kind::Text)
                            drawText(q, n);
                        else if (n.kind == PrintStep::Kind::Rectangle)
                            drawRectangle(q, n);
                    }
                }
                p.drawImage(stepRect(s), copy);
                break;
            }
            }
        }
    }
    // end() reports whether the painter could be closed properly, and BitBtn1Click() turns false
    // into the printer message.
    return p.end();
}

} // namespace qvxview::ui
