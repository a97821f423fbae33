/*
 * Turns the visible axis page into pages of drawing steps without touching a printer. One Layout
 * object serves one print: run() lays out the protocol page with any comment pages, then the plot
 * pages that are wanted. The helpers text, line and rect append to the last page, so newPage has
 * to come before them, and text takes whatever font setFont left behind. Vertical positions are
 * mostly multiples of one line height, an eightieth of the page height, so blocks that follow each
 * other must be changed together.
 */
#include "qvxview/protocols/protocolprint.h"

#include "common/real48.h"

#include <algorithm>

namespace qvxview {

namespace {

using N = ProtocolComponentNames;
using Kind = PrintStep::Kind;

constexpr int L = kPrintLeft;
constexpr int T = kPrintTop;
// The cap keeps the interruption rows, and the comment rows counted from them, on the first page's
// grid.
constexpr int kMaxInterruptionRows = 40;

const QString kFreeTitle = kFreePlotTitle;

class Layout {
public:
    // The axis and the language are read once here, so all pages of the job agree. S_ is a
    // whole-number line height: H = 6400 gives 80, and H = 6479 gives 80 as well.
    Layout(ProtocolModel& m, int W, int H, const PrintMeasure& measure)
        : m_(m), W_(W), H_(H), S_(H / 80), measure_(measure), a_(m.visibleAxis()), german_(m.german())
    {
    }

    PrintJob run()
    {
        job_.axis = a_;
        protocolPages();
        for (int k = 1; k <= 3; ++k) {
            // Plot 1 depends on the second page setting alone. A free plot counts as wanted when
            // its title differs from the default, so setting that title back also takes the plot
            // out of the print.
            const bool wanted = k == 1 ? m_.SecondPage : m_.plotter(a_, k).TitelText() != kFreeTitle;
            if (wanted)
                plotPage(k);
        }
        return job_;
    }

private:
    // Needs a page in the job, as back() on an empty vector is undefined.
    PrintPage& page() { return job_.pages.back(); }
    void newPage() { job_.pages.emplace_back(); }

    void text(int x, int y, const QString& s)
    {
        // Empty texts leave no step, so a reader of the job can't rely on fixed step positions
        // within a page.
        if (s.isEmpty())
            return;
        PrintStep st;
        st.kind = Kind::Text;
        st.x1 = x;
        st.y1 = y;
        st.text = s;
        // The step keeps its own copy of the font; later setFont calls don't alter it.
        st.font = font_;
        page().push_back(std::move(st));
    }
    void line(int x1, int y1, int x2, int y2)
    {
        PrintStep st;
        st.kind = Kind::Line;
        st.x1 = x1, st.y1 = y1, st.x2 = x2, st.y2 = y2;
        page().push_back(std::move(st));
    }
    void rect(int x1, int y1, int x2, int y2)
    {
        PrintStep st;
        st.kind = Kind::Rectangle;
        st.x1 = x1, st.y1 = y1, st.x2 = x2, st.y2 = y2;
        page().push_back(std::move(st));
    }
    void setFont(int size, bool bold = false, bool underline = false, xyplot::TColor color = xyplot::clBlack)
    {
        // Starts from the default font, so attributes left out of the call fall back to plain, not
        // underlined and black instead of carrying over.
        font_ = PrintFont{};
        font_.pointSize = size;
        font_.bold = bold;
        font_.underline = underline;
        font_.color = color;
    }

    // The head of every page; P is the bottom of the page frame.
    void head(int P)
    {
        setFont(10);
        text(L + 50, T + 20, m_.Edit21);
        text(L + 50, T + S_ + 30, m_.Edit27);
        setFont(12, true);
        text(W_ / 2 + 100, T + 25, german_ ? QStringLiteral("Dynamische Prüfung") : QStringLiteral("Dynamic Test"));
        setFont(10);
        // Label6 may hold two lines separated by a carriage return. The first goes level with the
        // title, and at most 15 characters of the rest go one line below. Without a carriage
        // return the whole text stands on the first line.
        const qsizetype cr = m_.Label6.indexOf(QLatin1Char('\r'));
        text(4 * (W_ / 5), T + 20, cr < 0 ? m_.Label6 : m_.Label6.left(cr));
        if (cr >= 0)
            text(4 * (W_ / 5), T + S_ + 30, m_.Label6.mid(cr + 1, 15));
        rect(L, T, W_ - 100, T + 20 + 3 * S_);
        rect(L, T, W_ - 100, P);
        line(W_ / 2 + 50, T, W_ / 2 + 50, T + 20 + 3 * S_);
        line(4 * (W_ / 5) - 50, T, 4 * (W_ / 5) - 50, T + 20 + 3 * S_);
    }

    // Lays out page 1 from top to bottom. With H = 6400 the header rows start at 307, the title
    // box spans 800 to 980, the parameter area begins at Y1 = 1276 and ends at 2925, and the
    // interruptions and comment follow. The blocks use slightly different line pitches, so a
    // changed pitch has to be checked against the next block.
    void protocolPages()
    {
        const ProtocolPage& p = m_.page(a_);
        const int S = S_;
        const int Y1 = T + 13 * (S + 12) + S / 2;
        const ProtocolGrid& params = p.parameters;
        const int c = params.ColCount();
        // Right edge of the value columns at 400 units each, column 0 being the row names. W =
        // 4800 and three columns give 960 + 150 + 800 = 1910; the set-up picture takes the space
        // to the right of it.
        const int X2 = W_ / 5 + L + 400 * (c - 1);
        newPage();
        // head() ends with the plain 10 point font, which the texts up to the parametrisation
        // caption rely on.
        head(H_ - 70);
        rect(L, T + 8 * (S + 10) + S / 2, W_ - 100, T + 10 * (S + 10) + S / 2);
        text(L + 50, T + 9 * (S + 10), p.title);
        line(L, Y1, W_ - 100, Y1);
        line(L, T + 36 * S + 5, W_ - 100, T + 36 * S + 5);
        for (int r = 1; r <= 5; ++r) {
            const int y = T + (r + 2) * (S + 9);
            text(L + 50, y, m_.caption(N::headerLabel(a_, r)));
            text(L + 50 + W_ / 3, y, p.headerEdits[static_cast<std::size_t>(r)]);
        }
        text(L + 50, T + 10 * (S + 13) + 15, m_.caption(N::moduleCaptionLabel(1)));
        text(L + 50 + W_ / 8, T + 10 * (S + 13) + 15, p.module);
        text(L + 50, T + 11 * (S + 13) + 15, m_.caption(N::headerLabel(a_, 6)));
        text(L + 50 + W_ / 3, T + 11 * (S + 13) + 15, p.headerEdits[6]);
        const QString cycles = m_.caption(N::headerLabel(a_, 7));
        text(L + 50, T + 12 * (S + 13) + 15, cycles);
        // The count follows its caption with a gap of 100 units, whatever the caption's length,
        // because the width is measured in the same font it is printed in.
        text(L + 150 + measure_.textWidth(cycles, font_), T + 12 * (S + 13) + 15, p.cycleCount);

        setFont(10, false, true, p.parametrisationColor);
        text(L + 50, T + 14 * (S + 10), p.parametrisationCaption);
        setFont(10);
        text(L + 50, T + 15 * (S + 10), params.cell(0, 0));
        // Column headings lose their first seven characters and stand 50 units left of the values
        // below them.
        for (int j = 1; j < c; ++j)
            text(W_ / 5 + L - 50 + 400 * (j - 1), T + 15 * (S + 10), params.cell(j, 0).mid(7));
        // Axis 1 has one parameter row more than the others. Row 16 stands at T + 35S, the last
        // place above the closing line at T + 36S.
        const int rows = a_ == 1 ? 16 : 15;
        for (int i = 1; i <= rows; ++i) {
            text(L + 50, T + (i + 19) * S, params.cell(0, i));
            for (int j = 1; j < c; ++j)
                text(W_ / 5 + L + 400 * (j - 1), T + (i + 19) * S, params.cell(j, i));
        }
        line(X2, Y1, X2, T + 36 * S + 5);

        setFont(10, false, true);
        text(W_ / 4 + L + 150, T + 36 * S, m_.caption(N::interruptionsLabel(1)));
        setFont(10);
        const ProtocolGrid& g = p.interruptions;
        text(W_ / 9 + L, T + 37 * S, g.cell(1, 0));
        text(L + 50 + W_ / 4, T + 37 * S, g.cell(2, 0));
        text(L + 450 + W_ / 4, T + 37 * S, g.cell(3, 0));
        // Row 0 holds the headings and doesn't count. The clamp also turns a grid without rows
        // into 0 instead of -1.
        const int n = std::clamp(g.RowCount() - 1, 0, kMaxInterruptionRows);
        for (int i = 1; i <= n; ++i) {
            const int y = T + (i + 37) * S + 20;
            text(L + 50, y, g.cell(0, i));
            text(W_ / 15 + L, y, g.cell(1, i));
            text(L - 50 + W_ / 4, y, g.cell(2, i));
            const int wi = measure_.textWidth(g.cell(1, i), font_);
            text(3 * (wi + 100), y, g.cell(3, i));
        }
        line(L, T + (n + 38) * S + 30, W_ - 100, T + (n + 38) * S + 30);
        if (g.RowCount() - 1 > 30)
            line(L + (W_ - 100 - L) / 2, T + 38 * S + 20, L + (W_ - 100 - L) / 2, T + (n + 38) * S);
        setFont(10, false, true);
        text(L + 50, T + (n + 39) * S - 15, german_ ? QStringLiteral("Kommentar:") : QStringLiteral("Comments:"));
        setFont(10);

        const QStringList& lines = p.comment;
        const int count = static_cast<int>(lines.size());
        // Decides whether the comment fits on page 1, where n interruptions leave 40 - n lines.
        // With n = 10, 30 lines stay here; with 31 lines, 0..28 are printed here and 29 onwards
        // move to the next page.
        if (count - 1 < 40 - n) {
            for (int k = 0; k < count; ++k)
                text(L + 50, T + (n + 40 + k) * S, lines[k]);
        } else {
            for (int k = 0; k <= 38 - n; ++k)
                text(L + 50, T + (n + 40 + k) * S, lines[k]);
            newPage();
            head(H_ - 70);
            const int bottom = continuationBottom(H_);
            int first = std::max(0, 39 - n);
            int offset = n - 34;  // line k stands at T + (k + offset)S
            for (int k = first; k < count; ++k) {
                int y = T + (k + offset) * S;
                // The test against first gives each page at least one line, so a very low page
                // can't produce pages with only a head.
                if (y > bottom && k > first) {
                    // The page is full: the comment goes on at the top of another one.
                    newPage();
                    head(H_ - 70);
                    // Re-bases the rows so that line k, and those after it, count from row 5 of
                    // the new page.
                    offset = 5 - k;
                    first = k;
                    y = T + 5 * S;
                }
                text(L + 50, y, lines[k]);
            }
        }
        text(L + 50, H_ - 150, german_ ? QStringLiteral("Unterschrift:") : QStringLiteral("Signature:"));
        setFont(7);
        text(L + 1300, H_ - 50, m_.FileNames[1]);
        setFont(10);

        if (!p.setupPictureFile.isEmpty()) {
            const int left = X2 + 3;
            const int top = Y1 + 3;
            const int right = W_ - 103;
            const int bottom = T + 36 * S;
            // The box left for the picture. Many parameter columns push X2 past the right margin
            // and make bw negative; the picture is then left out.
            const int bw = right - left;
            const int bh = bottom - top;
            const SetupImageState& img = p.setupImage;
            if (bw > 0 && bh > 0 && img.Width > 0 && img.Height > 0) {
                const long double r = ddc::roundToReal48(static_cast<long double>(img.Width) / img.Height);
                PrintStep st;
                st.kind = Kind::SetupPicture;
                st.x1 = left;
                st.y1 = top;
                // Fits the picture into the box without distortion, anchored at the top left. In a
                // box of 1000 x 500, a 400 x 100 image has ratio 4, above the box's 2, so it takes
                // the full width and a height of 250. A square image takes the full height and a
                // width of 500.
                if (r > static_cast<long double>(bw) / bh) {
                    st.x2 = right;
                    st.y2 = top + static_cast<int>(ddc::pascalRound(bw / r));
                } else {
                    st.x2 = left + static_cast<int>(ddc::pascalRound(r * bh));
                    st.y2 = bottom;
                }
                page().push_back(std::move(st));
            }
        }
    }

    // Puts the plot picture first and the head, frames and axis texts after it, so these lie on
    // top where they meet the picture's edges.
    void plotPage(int k)
    {
        ProtocolPlotter& plot = m_.plotter(a_, k);
        const int S = S_;
        // Bottom edge of the picture and baseline for the axis texts; H = 6400 gives 40 + 20 + 400
        // + 3200 = 3660.
        const int Yp = T + 20 + 5 * S + H_ / 2;
        newPage();
        const xyplot::PixRect img = plot.imageRect();
        const int PW = img.width;
        const int PH = img.height;
        const QString xMax = plot.labelText(3);
        const QString xMin = plot.labelText(1);
        const QString yMin = plot.labelText(4);
        const QString yMax = plot.labelText(6);
        // Measured in screen pixels because the annotations are placed in the image's own pixels,
        // before it is stretched. This one width also sets the distance of the force captions from
        // the right edge.
        const QSize wh = measure_.screenTextSize(xMax + QStringLiteral("mm"));
        const int w = wh.width();
        const int h = wh.height();

        PrintStep pic;
        pic.kind = Kind::PlotPicture;
        pic.plotter = k;
        pic.x1 = L + 5;
        pic.y1 = T + 5 * (S + 10);
        pic.x2 = W_ - 100;
        pic.y2 = Yp;
        PrintFont bitmapFont;
        bitmapFont.family = QStringLiteral("MS Sans Serif");
        bitmapFont.pointSize = 8;
        // Collects a text on the picture step instead of the page, so its coordinates are image
        // pixels, not device units.
        auto note = [&](int x, int y, const QString& s, const PrintFont& f) {
            PrintStep st;
            st.kind = Kind::Text;
            st.x1 = x;
            st.y1 = y;
            st.text = s;
            st.font = f;
            pic.annotations.push_back(std::move(st));
        };
        note(PW - 35 - w, PH / 2, m_.english() ? QStringLiteral("Force F [N]") : QStringLiteral("Kraft F [N]"), bitmapFont);
        note(PW - 2 - w, 2, yMax + QStringLiteral(" N"), bitmapFont);
        if (k >= 2)
            note(2, PH - 2 - h, plot.TitelText(), bitmapFont);
        note(PW - 2 - w, PH - 2 - h, yMin + QStringLiteral(" N"), bitmapFont);
        PrintFont arrows = bitmapFont;
        arrows.pointSize = 20;
        note(PW - 20, PH / 2 - 30, QStringLiteral("\u2191"), arrows);
        note(PW - 20, PH / 2 + 20, QStringLiteral("\u2193"), arrows);
        PrintStep frame;
        frame.kind = Kind::Rectangle;
        // x1 and y1 keep their default 0, so the white outline runs around the whole image. It
        // comes last and covers annotation parts that reach the border.
        frame.x2 = PW;
        frame.y2 = PH;
        frame.pen = xyplot::clWhite;
        pic.annotations.push_back(std::move(frame));
        page().push_back(std::move(pic));

        head(H_ - 50);
        rect(L, T + 20 + 3 * S, W_ - 100, T + 5 * (S + 10));
        text(L + 50, T + 4 * (S + 1), m_.page(a_).title);
        line(L, Yp, W_ - 100, Yp);
        setFont(14);
        // German prints show millimetres on each plot; otherwise plots 2 and 3 are labelled in
        // seconds and only plot 1 in millimetres. The axis caption below follows the same cases.
        const QString unit = german_ || k == 1 ? QStringLiteral(" mm") : QStringLiteral(" sec.");
        text(W_ - 380, Yp, xMax + unit);
        text(L + 20, Yp, xMin + unit);
        QString axisCaption;
        if (german_)
            axisCaption = QStringLiteral("<---    Weg  S  [mm]   --->");
        else if (k == 1)
            axisCaption = QStringLiteral("<---  Position S [mm]--->");
        else
            axisCaption = QStringLiteral("<---  Time [sec.] --->");
        text(W_ / 3, Yp, axisCaption);
        setFont(7);
        text(L + 1300, H_ - 45, m_.FileNames[1]);
    }

    ProtocolModel& m_;
    const int W_;
    const int H_;
    const int S_;
    const PrintMeasure& measure_;
    const int a_;
    const bool german_;
    // Current font for text() and for width measurements; it carries over from page to page until
    // the next setFont.
    PrintFont font_;
    PrintJob job_;
};

} // namespace

QString printConfirmationText(const QString& language)
{
    if (language == kLanguageEnglish)
        return QStringLiteral("Protocol will be printed on Windows standard printer.\r..print now ?    JA=Yes ");
    if (language == kLanguageGerman)
        return QStringLiteral("Protokoll wird auf Standarddrucker gedruckt.\rÄnderungen sind mit dem Windows-Druckmanager "
                              "möglich.\r..jetzt drucken ?     JA ");
    return QString();
}

int continuationBottom(int H)
{
    // One line height above the signature at H - 150, so that the last comment line ends before
    // it. H = 6400 gives 6170, which leaves rows 5 to 76, or 72 lines, on a continuation page.
    return H - 150 - H / 80;
}

PrintJob layoutProtocolPrint(ProtocolModel& m, int W, int H, const PrintMeasure& measure)
{
    // The layout object keeps references to the model and the measure, but it ends with this
    // statement, so the returned job doesn't depend on it.
    return Layout(m, W, H, measure).run();
}

} // namespace qvxview
