/*
 * Draws the state marks and runs two modal dialogs with fixed pixel layouts. Each constructor
 * creates the widgets once, and a separate fill call copies a prepared view into them, so a dialog
 * has to be filled before exec() blocks. In the state dialog many labels are reached again through
 * their object names, which ties the strings in the constructor to those in the fill method. The
 * globals are held by reference and must outlive the dialog; the error display reads its bit words
 * from them when it is opened.
 */
#include "zeptor/link/ui/tfdlgzustslave.h"

#include "common/help.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>

namespace zeptor {

QPixmap stateMarkPixmap(StateMark m)
{
    QPixmap p(20, 20);
    // A new QPixmap has undefined content, so it is cleared first; for StateMark::None this
    // transparent square is the whole result.
    p.fill(Qt::transparent);
    if (m == StateMark::None)
        return p;
    QPainter q(&p);
    q.setRenderHint(QPainter::Antialiasing);
    if (m == StateMark::Ok) {
        q.setPen(QPen(QColor(0, 160, 0), 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        q.drawPolyline(QPolygonF({QPointF(3, 11), QPointF(8, 16), QPointF(17, 4)}));
    } else if (m == StateMark::Cancel) {
        q.setPen(QPen(QColor(210, 0, 0), 3.2, Qt::SolidLine, Qt::RoundCap));
        q.drawLine(QPointF(4, 4), QPointF(16, 16));
        q.drawLine(QPointF(16, 4), QPointF(4, 16));
    } else {
        // Every mark other than None, Ok and Cancel ends up here as a thin grey box with both
        // diagonals.
        q.setPen(QPen(QColor(90, 90, 90), 1.6));
        q.drawRect(QRectF(3, 3, 14, 14));
        q.drawLine(QPointF(3, 3), QPointF(17, 17));
        q.drawLine(QPointF(17, 3), QPointF(3, 17));
    }
    return p;
}

// ---- The error display --------------------------------------------------------------------------

TfrmFehler::TfrmFehler(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFehler"));
    setWindowTitle(QStringLiteral("Fehlermeldung aus der Steuerung"));
    setFixedSize(296, 449);
    for (int r = 1; r <= 16; ++r) {
        auto* l = new QLabel(QString(45, QLatin1Char(' ')), this);
        l->setObjectName(errorRowLabelName(r));
        // Rows count from 1 but the array from 0. Row 16 starts at 12 + 24 * 15 = 372 and ends at
        // 392, just above the buttons at 410.
        l->setGeometry(16, 12 + 24 * (r - 1), 264, 20);
        rows_[static_cast<std::size_t>(r - 1)] = l;
    }
    help_ = new QPushButton(QStringLiteral("Hilfe"), this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    help_->setGeometry(40, 410, 90, 27);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setObjectName(QStringLiteral("bbnOK"));
    ok_->setGeometry(166, 410, 90, 27);
    ok_->setDefault(true);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpContext); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmFehler::Anzeigen(const ErrorDisplayView& v)
{
    setWindowTitle(v.caption);
    help_->setText(v.HelpBtn);
    for (int r = 1; r <= 16; ++r)
        row(r)->setText(v.rows[static_cast<std::size_t>(r - 1)]);
    update();
}

// The view is computed once, from the bit words as they stand at the call; an open dialog does not
// follow later changes.
void showControllerErrors(QWidget* parent, const Pelk1glb& g)
{
    TfrmFehler d(parent);
    d.Anzeigen(zeptor::Anzeigen(g.Bitwort1glalt, g.Bitwort2glalt, g.Proz_Typ, g.english()));
    d.exec();
}

// ---- The state dialog ---------------------------------------------------------------------------

QLabel* TfdlgZustSlave::makeLabel(const char* name, QWidget* parent, int x, int y, int w, int h)
{
    // The position is relative to the given parent, so labels inside panel_ use panel coordinates.
    // The object name is what label() searches for later.
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(x, y, w, h);
    return l;
}

TfdlgZustSlave::TfdlgZustSlave(const Pelk1glb& g, QWidget* parent) : QDialog(parent), g_(g)
{
    setObjectName(QStringLiteral("fdlgZustSlave"));
    setFixedSize(378, 474);
    makeLabel("lblVerbTstBez", this, 10, 10, 120);
    makeLabel("lblVerbTests", this, 135, 10, 60);
    makeLabel("lblZustWortBez", this, 10, 30, 120);
    makeLabel("lblZustWort", this, 135, 30, 240);
    mspbtn_ = new QPushButton(this);
    mspbtn_->setObjectName(QStringLiteral("mspbtn"));
    mspbtn_->setGeometry(10, 54, 110, 25);
    QLabel* msp = makeLabel("msplbl", this, 128, 46, 246, 52);
    msp->setWordWrap(true);
    msp->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QFont small = msp->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    small.setBold(true);
    msp->setFont(small);
    msp->setStyleSheet(QStringLiteral("QLabel { color: red; }"));

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("pnlStatus"));
    panel_->setGeometry(6, 100, 366, 322);
    // The rows as they stand in the panel: the processors first, then the program's state, then
    // the rows that show only when their bit is set.
    struct Place { StateRow row; int y; };
    // The y values are panel coordinates. The image sits at y and the caption two pixels lower, so
    // rowSRAM gives 26 and 28. The gap between rowADSP2181, ending at 201, and rowZuordErr at 256
    // takes the program labels created below; the last row ends at 321 in a panel 322 high. The
    // fill method uses the label and image of every row index, so each StateRow needs an entry
    // here.
    const Place places[] = {
        {rowPrfSum, 4}, {rowSRAM, 26}, {rowGestRAM, 48}, {rowWorkADSP, 70}, {rowPrfSumAnwPrg, 92},
        {rowSpeichADSP, 114}, {rowIICBus, 136}, {rowADSP2111, 158}, {rowADSP2181, 180},
        {rowZuordErr, 256}, {rowZeit, 278}, {rowSystAnlauf, 300},
    };
    for (const Place& p : places) {
        rowLabels_[p.row] = makeLabel(stateRowLabelName(p.row), panel_, 6, p.y + 2, 280);
        QLabel* img = makeLabel(stateRowImageName(p.row), panel_, 300, p.y, 41, 21);
        img->setAlignment(Qt::AlignCenter);
        images_[p.row] = img;
    }
    makeLabel("lblAnwPrg1", panel_, 6, 206, 200);
    QLabel* proz = makeLabel("lblProzessor", panel_, 210, 206, 130);
    QFont bold = proz->font();
    bold.setBold(true);
    proz->setFont(bold);
    makeLabel("lblAnwPrg2", panel_, 6, 226, 200);
    makeLabel("Label1", panel_, 6, 240, 240);
    QLabel* zust = makeLabel("lblAnwPrgZust", panel_, 250, 240, 90);
    zust->setFont(bold);

    grid_ = new QTableWidget(13, 2, this);
    grid_->setObjectName(QStringLiteral("mmoMSText"));
    // The grid covers exactly the panel's area; it starts hidden because only one of the two is
    // meant to show at a time.
    grid_->setGeometry(panel_->geometry());
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setColumnWidth(0, 175);
    grid_->setColumnWidth(1, 175);
    grid_->hide();

    errors_ = new QPushButton(this);
    errors_->setObjectName(QStringLiteral("Fehlermeldungen"));
    errors_->setGeometry(10, 432, 118, 27);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("BitBtn1"));
    close_->setGeometry(134, 432, 110, 27);
    close_->setDefault(true);
    help_ = new QPushButton(this);
    help_->setObjectName(QStringLiteral("HelpBtn"));
    help_->setGeometry(250, 432, 110, 27);
    connect(mspbtn_, &QPushButton::clicked, this, &TfdlgZustSlave::mspbtnClick);
    connect(errors_, &QPushButton::clicked, this, &TfdlgZustSlave::FehlermeldungenClick);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);
    connect(help_, &QPushButton::clicked, this, [] { ddc::helpContext(kHelpContext); });
}

// findChild searches recursively, so labels inside panel_ are found too. An unknown name yields
// null, and the fill method uses the result unchecked, so renaming a label means changing both
// places.
QLabel* TfdlgZustSlave::label(const QString& name) const
{
    return findChild<QLabel*>(name);
}

void TfdlgZustSlave::Slave_Zustand_Out(const SlaveStateView& v)
{
    // Kept for mspbtnClick, which has to pick a caption in the same language after the view is
    // gone.
    english_ = v.english;
    setWindowTitle(v.caption);
    label(QStringLiteral("lblVerbTstBez"))->setText(v.lblVerbTstBez);
    label(QStringLiteral("lblVerbTests"))->setText(v.lblVerbTests);
    label(QStringLiteral("lblZustWortBez"))->setText(v.lblZustWortBez);
    label(QStringLiteral("lblZustWort"))->setText(v.lblZustWort);
    // The text separates lines with carriage returns, while QLabel breaks at line feeds. The
    // replacement works on a copy because the view is const.
    label(QStringLiteral("msplbl"))->setText(QString(v.msplbl).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    label(QStringLiteral("lblAnwPrg1"))->setText(v.lblAnwPrg1);
    label(QStringLiteral("lblProzessor"))->setText(v.lblProzessor);
    label(QStringLiteral("lblAnwPrg2"))->setText(v.lblAnwPrg2);
    label(QStringLiteral("Label1"))->setText(v.Label1);
    label(QStringLiteral("lblAnwPrgZust"))->setText(v.lblAnwPrgZust);
    for (int r = 0; r < kStateRows; ++r) {
        const StateRowView& row = v.rows[static_cast<std::size_t>(r)];
        rowLabels_[static_cast<std::size_t>(r)]->setText(row.caption);
        // No layout is involved, so a hidden row leaves its place empty and the others do not move
        // up.
        rowLabels_[static_cast<std::size_t>(r)]->setVisible(row.visible);
        images_[static_cast<std::size_t>(r)]->setVisible(row.visible);
        images_[static_cast<std::size_t>(r)]->setPixmap(stateMarkPixmap(row.mark));
        marks_[static_cast<std::size_t>(r)] = row.mark;
    }
    mspbtn_->setText(v.mspbtn);
    // Without comparison rows the button is disabled, and the user cannot switch to an empty grid.
    mspbtn_->setEnabled(!v.mspRows.empty());
    errors_->setText(v.Fehlermeldungen);
    close_->setText(v.BitBtn1);
    help_->setText(v.HelpBtn);
    // The grid was created with 13 rows, so further entries are dropped. It takes ownership of
    // each item.
    for (std::size_t r = 0; r < v.mspRows.size() && r < 13; ++r)
        for (int c = 0; c < 2; ++c)
            grid_->setItem(static_cast<int>(r), c, new QTableWidgetItem(v.mspRows[r][static_cast<std::size_t>(c)]));
}

void TfdlgZustSlave::mspbtnClick()
{
    // isHidden() reports the grid's own explicit state, so the toggle also works while the dialog
    // itself is not on screen. On the first click the grid is hidden, show becomes true, the grid
    // replaces the panel and the caption changes to the one for an open grid; the next click
    // reverses all three.
    const bool show = grid_->isHidden();
    grid_->setVisible(show);
    panel_->setVisible(!show);
    mspbtn_->setText(mspButtonCaption(show, english_));
}

void TfdlgZustSlave::FehlermeldungenClick()
{
    // With this dialog as parent, the error display is modal over it, and closing it returns to
    // the state dialog.
    showControllerErrors(this, g_);
}

void StateDialogHost::showStateDialog(const SlaveStateView& v)
{
    // The dialog lives on the stack for one showing, so each call starts with the panel visible
    // and the grid hidden. The call returns only when the user closes it, and the result of exec()
    // is not passed on.
    TfdlgZustSlave d(g_, parent_);
    d.Slave_Zustand_Out(v);
    d.exec();
}

} // namespace zeptor
