// The print of an axis page as drawing steps: page head, header rows, parameter and
// interruption tables, comments that continue over further pages, the set-up picture and the
// plot pages with their annotations. Text widths come from a fixed measure (10 units a
// character on the printer, 6 x 13 pixels on the window).
#include "qvxview/protocols/protocolprint.h"

#include "tests/protocols/protocolfixture.h"

using namespace qvxview;
using qvxview::test::ProtocolFixture;
using Kind = PrintStep::Kind;

namespace {

// The expected positions below are formulas over these five values: page size W by H, row height
// S, left and top margins L and T. W and H are passed to the layout, while S, L and T repeat what
// the layout works with itself.
constexpr int W = 4800;
constexpr int H = 6800;
constexpr int S = H / 80;  // 85
constexpr int L = 150;
constexpr int T = 40;

// Widths depend on the character count alone and ignore the font, so a position behind a text can
// be worked out by hand.
struct FixedMeasure : PrintMeasure {
    int textWidth(const QString& t, const PrintFont&) const override { return 10 * static_cast<int>(t.size()); }
    QSize screenTextSize(const QString& t) const override { return {6 * static_cast<int>(t.size()), 13}; }
};

struct Print : ProtocolFixture {
    FixedMeasure measure;
    // Lays out the page afresh on each call, so a test can change the model or the language and
    // compare again. PageIndex counts from 0 but page() from 1: PageIndex 2 prints axis 3.
    PrintJob layout() { return layoutProtocolPrint(*model, W, H, measure); }
    // Lines are numbered from 0, so the number in the text is also the line's place in the
    // comment.
    void comment(int axis, int lines)
    {
        model->page(axis).comment.clear();
        for (int k = 0; k < lines; ++k)
            model->page(axis).comment << QString("Zeile %1").arg(k);
    }
    void interruptions(int axis, int rows)
    {
        ProtocolGrid& g = model->page(axis).interruptions;
        // Row 0 is the head row, hence one more.
        g.setRowCount(rows + 1);
        for (int r = 1; r <= rows; ++r) {
            g.setCell(0, r, QString::number(r));
            // Twenty characters, 200 units wide in the fixed measure; the column of reasons is
            // placed from that width.
            g.setCell(1, r, "  01. 02.  03:04 Uhr");
            g.setCell(3, r, "Grund " + QString::number(r));
        }
    }
    // Compares the whole text, trailing blanks included, and takes the first hit in drawing order.
    // Null means that the page does not print it.
    static const PrintStep* find(const PrintPage& page, const QString& text)
    {
        for (const PrintStep& s : page)
            if (s.kind == Kind::Text && s.text == text)
                return &s;
        return nullptr;
    }
    static std::vector<const PrintStep*> ofKind(const PrintPage& page, Kind k)
    {
        std::vector<const PrintStep*> out;
        for (const PrintStep& s : page)
            if (s.kind == k)
                out.push_back(&s);
        return out;
    }
};

} // namespace

TEST_F(Print, PageCounts)
{
    // Up to 40 interruption rows and comment lines together fit on page one: 10 + 30 give one
    // page, 10 + 31 two. 45 rows without a comment stay at one page, but a single comment line
    // then needs a second. SecondPage adds a plot page, and a title of plotter 2 other than
    // exactly "Titeltext" adds another; a trailing blank is enough.
    struct Case {
        int rows, lines;
        bool second;
        const char* title2;
        int pages;
    } cases[] = {
        {0, 40, false, "Titeltext", 1}, {0, 41, false, "Titeltext", 2}, {10, 30, false, "Titeltext", 1},
        {10, 31, false, "Titeltext", 2}, {45, 0, false, "Titeltext", 1}, {45, 1, false, "Titeltext", 2},
        {0, 0, true, "Titeltext", 2},    {0, 0, true, "Zeit", 3},        {0, 41, false, "Titeltext ", 3},
        {0, 150, false, "Titeltext", 3},
    };
    for (const Case& c : cases) {
        // A fresh model, so that the rows, comment and title of the case before do not count.
        newModel();
        comment(2, c.lines);
        interruptions(2, c.rows);
        model->PageIndex = 1;
        model->SecondPage = c.second;
        model->plotter(2, 2).SetTitelText(c.title2);
        EXPECT_EQ(layout().pages.size(), static_cast<std::size_t>(c.pages)) << c.rows << " rows, " << c.lines << " lines";
    }
}

TEST_F(Print, HeadAndHeaderRows)
{
    model->Edit21 = "Firma oben";
    model->Edit27 = "Labor";
    // The carriage return parts date and time. They are expected as two rows, the second cut to 15
    // characters.
    model->Label6 = "05.03.2024\r14:07:09 und mehr Text";
    model->page(1).headerEdits[1] = "Müller";
    model->page(1).headerEdits[6] = "1, 2, ";
    model->page(1).module = "Kraftmodul";
    model->page(1).cycleCount = "12345";
    model->page(1).title = "Prüfbeginn Achse 1 :   ";
    model->FileNames[1] = "/p/T12.P3";
    const PrintJob job = layout();
    ASSERT_EQ(job.pages.size(), 1u);
    const PrintPage& p = job.pages[0];
    // Upper rows are S + 9 or S + 10 apart, those from the module on S + 13: "Firma:" sits at 40 +
    // 3 * 94 = 322, "Modul: " at 40 + 10 * 98 + 15 = 1035.
    struct Expect {
        const char* text;
        int x, y, size;
        bool bold;
    } expects[] = {
        {"Firma oben", L + 50, T + 20, 10, false},
        {"Labor", L + 50, T + S + 30, 10, false},
        {"Dynamische Prüfung", W / 2 + 100, T + 25, 12, true},
        {"05.03.2024", 4 * (W / 5), T + 20, 10, false},
        {"14:07:09 und me", 4 * (W / 5), T + S + 30, 10, false},
        {"Prüfbeginn Achse 1 :   ", L + 50, T + 9 * (S + 10), 10, false},
        {"Firma:", L + 50, T + 3 * (S + 9), 10, false},
        {"Müller", L + 50 + W / 3, T + 3 * (S + 9), 10, false},
        {"Bearbeiter/in:", L + 50, T + 7 * (S + 9), 10, false},
        {"Modul: ", L + 50, T + 10 * (S + 13) + 15, 10, false},
        {"Kraftmodul", L + 50 + W / 8, T + 10 * (S + 13) + 15, 10, false},
        {"1, 2, ", L + 50 + W / 3, T + 11 * (S + 13) + 15, 10, false},
        // After the caption's width (36 characters).
        {"12345", L + 150 + 360, T + 12 * (S + 13) + 15, 10, false},
        {"Kommentar:", L + 50, T + 39 * S - 15, 10, false},
        {"Unterschrift:", L + 50, H - 150, 10, false},
        {"/p/T12.P3", L + 1300, H - 50, 7, false},
    };
    for (const Expect& e : expects) {
        const PrintStep* s = find(p, QString::fromUtf8(e.text));
        // Stops when the text is missing, since the checks below read through the pointer.
        ASSERT_NE(s, nullptr) << e.text;
        EXPECT_EQ(s->x1, e.x) << e.text;
        EXPECT_EQ(s->y1, e.y) << e.text;
        EXPECT_EQ(s->font.pointSize, e.size) << e.text;
        EXPECT_EQ(s->font.bold, e.bold) << e.text;
        EXPECT_EQ(s->font.family, "Arial") << e.text;
    }
    EXPECT_TRUE(find(p, "Kommentar:")->font.underline);
    EXPECT_TRUE(find(p, "Parametrierung Achse 1")->font.underline);
    // Head box and page frame.
    const auto rects = ofKind(p, Kind::Rectangle);
    // The checks go by drawing order: the head box comes first, the frame second.
    ASSERT_GE(rects.size(), 3u);
    EXPECT_EQ((std::array<int, 4>{rects[0]->x1, rects[0]->y1, rects[0]->x2, rects[0]->y2}),
              (std::array<int, 4>{L, T, W - 100, T + 20 + 3 * S}));
    EXPECT_EQ((std::array<int, 4>{rects[1]->x1, rects[1]->y1, rects[1]->x2, rects[1]->y2}), (std::array<int, 4>{L, T, W - 100, H - 70}));

    // The language is read while laying out, so the same model gives English captions without
    // being rebuilt.
    settings.Language = kLanguageEnglish;
    const PrintJob en = layout();
    EXPECT_NE(find(en.pages[0], "Dynamic Test"), nullptr);
    EXPECT_NE(find(en.pages[0], "Comments:"), nullptr);
    EXPECT_NE(find(en.pages[0], "Signature:"), nullptr);
}

TEST_F(Print, ParameterAndInterruptionTables)
{
    // Axes 1 and 3 get identical grids of twenty rows, so the different number of printed rows
    // comes from the axis alone.
    for (int a : {1, 3}) {
        ProtocolGrid& g = model->page(a).parameters;
        g.setColCount(3);
        g.setCell(0, 0, "Parameter  ");
        g.setCell(1, 0, "05.03. 14:07  ");
        for (int i = 1; i <= 20; ++i) {
            g.setCell(0, i, QString("Zeile %1").arg(i));
            g.setCell(1, i, QString("%1.000").arg(i));
            g.setCell(2, i, QString("%1.500").arg(i));
        }
    }
    interruptions(3, 2);
    model->page(3).interruptions.setCell(1, 0, "Beginn");
    model->PageIndex = 2;
    // Copied out of the job, so pointers from find() stay good after the job is gone, until p is
    // assigned again.
    PrintPage p = layout().pages[0];
    EXPECT_EQ(find(p, "Parameter  ")->x1, L + 50);
    // The column heads lose their first seven characters.
    EXPECT_EQ(find(p, "14:07  ")->x1, W / 5 + L - 50);
    // Grid row i lies at T + (19 + i) * S: row 15 at 40 + 34 * 85 = 2930.
    EXPECT_EQ(find(p, "Zeile 15")->y1, T + 34 * S);
    EXPECT_EQ(find(p, "15.500")->x1, W / 5 + L + 400);
    EXPECT_EQ(find(p, "Zeile 16"), nullptr);  // axes 2..5 print 15 rows
    const PrintStep* reason = find(p, "Grund 2");
    ASSERT_NE(reason, nullptr);
    EXPECT_EQ(reason->x1, 3 * (200 + 100));  // 3 (width of the begin text + 100)
    // Interruption row r lies at T + (37 + r) * S + 20, so row 2 is at 3375.
    EXPECT_EQ(reason->y1, T + 39 * S + 20);
    EXPECT_EQ(find(p, "Beginn")->x1, W / 9 + L);
    // The table's right edge: X2 = W div 5 + L + 400 (c - 1).
    bool edge = false;
    // With c = 3 columns the edge is at 960 + 150 + 800 = 1910; equal x values keep out horizontal
    // lines that start there.
    for (const PrintStep* s : ofKind(p, Kind::Line))
        edge = edge || (s->x1 == W / 5 + L + 800 && s->x2 == s->x1);
    EXPECT_TRUE(edge);

    model->PageIndex = 0;
    p = layout().pages[0];
    ASSERT_NE(find(p, "Zeile 16"), nullptr);  // axis 1 prints 16 rows
    EXPECT_EQ(find(p, "Zeile 16")->y1, T + 35 * S);
    EXPECT_EQ(find(p, "Zeile 17"), nullptr);
}

TEST_F(Print, MoreThanFortyInterruptionsAndTheMiddleLine)
{
    // 40 of the 45 rows are printed and fill the page, which leaves no room for even one comment
    // line.
    interruptions(1, 45);
    comment(1, 1);
    const PrintJob job = layout();
    ASSERT_EQ(job.pages.size(), 2u);
    EXPECT_NE(find(job.pages[0], "Grund 40"), nullptr);
    EXPECT_EQ(find(job.pages[0], "Grund 41"), nullptr);
    // With more than 30 rows a vertical line halves the table.
    bool middle = false;
    // Half way between the left margin and the right edge: 150 + 4550 / 2 = 2425, from 3290 down
    // to 6670.
    for (const PrintStep* s : ofKind(job.pages[0], Kind::Line))
        middle = middle || (s->x1 == L + (W - 100 - L) / 2 && s->y1 == T + 38 * S + 20 && s->y2 == T + 78 * S);
    EXPECT_TRUE(middle);
    // The comment starts the continuation page at once.
    EXPECT_EQ(find(job.pages[1], "Zeile 0")->y1, T + 6 * S);
}

TEST_F(Print, ALongCommentKeepsEveryLine)
{
    comment(1, 150);
    interruptions(1, 3);
    model->FileNames[1] = "/p/T.P1";
    model->page(1).setupPictureFile = "/b/a.jpg";
    const PrintJob job = layout();
    ASSERT_EQ(job.pages.size(), 3u);
    const int bottom = continuationBottom(H);
    // One counter a line: a dropped line stays at 0, and one repeated across a page break reaches
    // 2.
    std::vector<int> seen(150, 0);
    for (std::size_t n = 0; n < job.pages.size(); ++n)
        for (const PrintStep& s : job.pages[n]) {
            // No parameter labels are set in this test, so the prefix picks out the comment lines
            // alone.
            if (s.kind != Kind::Text || !s.text.startsWith("Zeile "))
                continue;
            const int k = s.text.mid(6).toInt();
            ++seen[static_cast<std::size_t>(k)];
            EXPECT_LE(s.y1, n == 0 ? T + 79 * S : bottom) << s.text.toStdString();
            if (n == 0) {
                EXPECT_EQ(s.y1, T + (3 + 40 + k) * S);
            }
        }
    for (int k = 0; k < 150; ++k)
        EXPECT_EQ(seen[static_cast<std::size_t>(k)], 1) << k;
    // Lines 39 - n on continue at T + 5S, and so does every further page.
    EXPECT_EQ(find(job.pages[1], "Zeile 36")->y1, T + 5 * S);
    // How many lines a continuation page takes is not fixed here, so the first one on page three
    // is looked up as the smallest number; 150 is above the highest, 149.
    int firstOnThird = 150;
    for (const PrintStep& s : job.pages[2])
        if (s.kind == Kind::Text && s.text.startsWith("Zeile "))
            firstOnThird = std::min(firstOnThird, s.text.mid(6).toInt());
    EXPECT_EQ(find(job.pages[2], QString("Zeile %1").arg(firstOnThird))->y1, T + 5 * S);
    // Signature, file name and set-up picture follow on the last page.
    EXPECT_EQ(find(job.pages[0], "Unterschrift:"), nullptr);
    EXPECT_NE(find(job.pages[2], "Unterschrift:"), nullptr);
    EXPECT_NE(find(job.pages[2], "/p/T.P1"), nullptr);
    EXPECT_EQ(ofKind(job.pages[2], Kind::SetupPicture).size(), 1u);
    EXPECT_TRUE(ofKind(job.pages[0], Kind::SetupPicture).empty());
}

TEST_F(Print, SetupPictureInItsBox)
{
    // Without a picture file the box stays empty.
    EXPECT_TRUE(ofKind(layout().pages[0], Kind::SetupPicture).empty());
    model->page(1).setupPictureFile = "/b/a.jpg";
    // The box begins where the parameter grid ends, so its width depends on the column count.
    model->page(1).parameters.setColCount(1);
    // The picture area runs from 1113 to 4697 and from 1346 to 3100: 3584 wide and 1754 high, a
    // ratio of about 2.04. S / 2 is 42, the half being cut off.
    const int left = W / 5 + L + 3;               // X2 + 3 with one grid column
    const int top = T + 13 * (S + 12) + S / 2 + 3;  // Y1 + 3
    const int right = W - 103;
    const int bottom = T + 36 * S;
    // One picture is wider than the area's ratio and one narrower, so the width limits the first
    // and the height the second. 1194.67 is rounded up to 1195; 400 x 400 grows to 1754 x 1754.
    struct Case {
        int w, h;
        int x2, y2;
    } cases[] = {
        {600, 200, right, top + 1195},  // r = 3 wider than the box: its width, 3584 / 3 = 1194.67 high
        {400, 400, left + 1754, bottom},  // r = 1: the box height
    };
    for (const Case& c : cases) {
        model->page(1).setupImage.Width = c.w;
        model->page(1).setupImage.Height = c.h;
        const auto pics = ofKind(layout().pages[0], Kind::SetupPicture);
        ASSERT_EQ(pics.size(), 1u);
        EXPECT_EQ((std::array<int, 4>{pics[0]->x1, pics[0]->y1, pics[0]->x2, pics[0]->y2}), (std::array<int, 4>{left, top, c.x2, c.y2}))
            << c.w << "x" << c.h;
    }
}

TEST_F(Print, PlotPagesCarryAnnotatedCopies)
{
    model->PageIndex = 3;
    model->SecondPage = true;
    model->plotter(4, 3).SetTitelText("Druck über Zeit");
    model->page(4).title = "Titel Achse 4";
    settings.Language = kLanguageEnglish;
    // Scaled plots, so that the four limits differ.
    for (int k : {1, 3}) {
        auto store = model->plotter(4, k).Speicherdaten();
        // The first value runs from -2 to 7.9, the second from -50 to 148. With equal limits
        // find() could return the label at the other end, because it stops at the first match.
        for (int i = 0; i < 100; ++i)
            store[static_cast<std::size_t>(i)] = {i / 10.0 - 2, i * 2.0 - 50};
        model->plotter(4, k).Protokollwerte_anzeigen();
    }
    const PrintJob job = layout();
    ASSERT_EQ(job.pages.size(), 3u);
    // Lower edge of the plot picture: 40 + 20 + 425 + 3400 = 3885.
    const int Yp = T + 20 + 5 * S + H / 2;
    // Page 0 holds the tables; page 1 carries plotter 1 and page 2 plotter 3.
    for (int n : {1, 2}) {
        const int k = n == 1 ? 1 : 3;
        const PrintPage& p = job.pages[static_cast<std::size_t>(n)];
        const auto pics = ofKind(p, Kind::PlotPicture);
        ASSERT_EQ(pics.size(), 1u);
        const PrintStep& pic = *pics[0];
        EXPECT_EQ(pic.plotter, k);
        EXPECT_EQ((std::array<int, 4>{pic.x1, pic.y1, pic.x2, pic.y2}), (std::array<int, 4>{L + 5, T + 5 * (S + 10), W - 100, Yp}));
        ProtocolPlotter& plot = model->plotter(4, k);
        const int PW = plot.imageRect().width;
        const int PH = plot.imageRect().height;
        // Width of the right limit with its unit in window pixels; the force caption is set off
        // from the right edge by it.
        const int w = 6 * static_cast<int>((plot.labelText(3) + "mm").size());
        // Annotations hang on the picture step and are placed in pixels of the plot image, not in
        // printer units, so find() on the page does not see them.
        auto note = [&](const QString& text) -> const PrintStep* {
            for (const PrintStep& s : pic.annotations)
                if (s.kind == Kind::Text && s.text == text)
                    return &s;
            return nullptr;
        };
        ASSERT_NE(note("Force F [N]"), nullptr);
        EXPECT_EQ(note("Force F [N]")->x1, PW - 35 - w);
        EXPECT_EQ(note("Force F [N]")->y1, PH / 2);
        EXPECT_EQ(note(plot.labelText(6) + " N")->y1, 2);
        // One text height of 13 and a margin of 2 above the lower edge; the upper limit keeps the
        // same 2 from the top.
        EXPECT_EQ(note(plot.labelText(4) + " N")->y1, PH - 2 - 13);
        EXPECT_EQ(note("\u2191")->x1, PW - 20);
        EXPECT_EQ(note("\u2191")->font.pointSize, 20);
        EXPECT_EQ(note("\u2193")->y1, PH / 2 + 20);
        // This title was given to plotter 3 alone, so finding it on the first plot would mean that
        // the plotters were mixed up.
        EXPECT_EQ(note("Druck über Zeit") != nullptr, k == 3);
        // Being last, the white frame over the full image size is drawn after the notes; back()
        // pins that order.
        const PrintStep& frame = pic.annotations.back();
        EXPECT_EQ(frame.kind, Kind::Rectangle);
        EXPECT_EQ(frame.pen, xyplot::clWhite);
        EXPECT_EQ((std::array<int, 2>{frame.x2, frame.y2}), (std::array<int, 2>{PW, PH}));
        // Below the plot: limits with their units and the axis caption.
        const QString unit = k == 1 ? " mm" : " sec.";
        EXPECT_EQ(find(p, plot.labelText(3) + unit)->x1, W - 380);
        EXPECT_EQ(find(p, plot.labelText(1) + unit)->x1, L + 20);
        const PrintStep* caption = find(p, k == 1 ? "<---  Position S [mm]--->" : "<---  Time [sec.] --->");
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->x1, W / 3);
        EXPECT_EQ(caption->font.pointSize, 14);
        EXPECT_EQ(find(p, "Titel Achse 4")->y1, T + 4 * (S + 1));
        // The page frame of a plot page ends at H - 50.
        const auto rects = ofKind(p, Kind::Rectangle);
        EXPECT_EQ(rects[1]->y2, H - 50);
    }
}

TEST(PrintQuestion, ByLanguage)
{
    EXPECT_EQ(printConfirmationText("deutsch"),
              "Protokoll wird auf Standarddrucker gedruckt.\rÄnderungen sind mit dem Windows-Druckmanager möglich.\r..jetzt drucken ?     JA ");
    EXPECT_EQ(printConfirmationText("englisch"), "Protocol will be printed on Windows standard printer.\r..print now ?    JA=Yes ");
    // The language must match exactly: with a capital letter it is neither of the two known ones,
    // and the question comes back empty.
    EXPECT_TRUE(printConfirmationText("Deutsch").isEmpty());
}
