// The binding and value dialogs' forms on a page: what the one- and two-channel binding dialogs
// write (kinds, symbols, the refusal of factor 0, the page's device), the device choice's range,
// the value dialog's conversions and writes in both run modes, the bit dialog and the extremes.

#include "page_fixture.h"

#include "zeptor/visualisation/pagedialogs.h"

namespace zeptor::test {
namespace {

// The tests bind the symbols A and BETA named here, and the variable box test expects exactly
// these two after the fixed entries, so a further symbol changes that expected list.
const QByteArray kProgram = "EIDA;1 PSUM;A;0 PSUM;BETA;0 ZWSP ENDE;0.1\nSTOP\n";

// Element order and record order differ on this page: Balken is element 1 but record 0, Trend is
// element 2 but record 1. The binding dialogs take the record number plus one, with 0 for an
// element that has no record yet, while the value and bit dialogs take the record index itself.
struct Forms : PageFixture {
    /// A page of a dial, a bar, a mini trend and an LED button, the bar and the trend bound.
    void page()
    {
        openPages(kProgram);
        // The last number of an element is the one the tests hand to SetKompo again, for example
        // 16 for Balken and 31 for Dial.
        layout(1, {element("TAbDial", "Dial", 0, 0, 60, 60, 31), element("TAbVBar", "Balken", 70, 0, 20, 80, 16, {lv::prop("SignalSettings.ValueFormat", lv::string("0.00"))}),
                   element("TAbMiniTrend", "Trend", 100, 0, 80, 60, 23), element("TLabel", "Wert", 0, 90, 60, 16, 10)});
        PageBindings b;
        TVarCfgKompo_U bar = rec("Balken", 1, "A");
        bar.LGNr = 7;
        bar.Faktor = 2;
        bar.Offset = 1;
        TVarCfgKompo_U trend = rec("Trend", 2);
        // Kind 1 is a symbol. The trend's first channel is a device word (kind 2), so one record
        // covers both kinds of source.
        trend.Art2 = 1;
        trend.Symbol2 = "BETA";
        trend.LGNr = 7;
        trend.LgNr2 = 7;
        b.records = {bar, trend};
        bindings(1, b);
        // Layout and bindings must be in place before this call, which builds the page from them.
        tech().InitUser_fenster();
        // A failed ASSERT leaves page() but not the calling test, which then goes on without a
        // loaded page.
        ASSERT_TRUE(tech().pageLoaded());
    }
    // The result refers into the record list itself. Since ok() can append or remove records,
    // fetch it again after a dialog has run instead of keeping it.
    TVarCfgKompo_U& r(int i) { return tech().VarCfgKompo_U[static_cast<std::size_t>(i)]; }
    // Finds a record by element name, because a dialog may have changed its position. A missing
    // record gives -1, which r() would turn into a huge index, so check the result wherever the
    // record may be gone.
    int recordOf(const QString& name)
    {
        for (std::size_t i = 0; i < tech().VarCfgKompo_U.size(); ++i)
            if (tech().VarCfgKompo_U[i].KompoName == name)
                return static_cast<int>(i);
        return -1;
    }
};

TEST_F(Forms, TheVariableBoxListsTheProgramsSymbolsAndTheCycleCounterExceptOnInputs)
{
    page();
    SetVarForm bar(tech());
    bar.SetKompo(1, 16, "Balken", false);
    EXPECT_EQ(bar.items, (QStringList{"#LG", "#Takt", "-", "----", "A", "BETA"}));
    SetVarForm dial(tech());
    // The last argument marks an input element; it is what drops #Takt from the list here.
    dial.SetKompo(0, 31, "Dial", true);
    EXPECT_FALSE(dial.items.contains("#Takt"));
    SetMtrendForm trend(tech());
    EXPECT_TRUE(trend.items.contains("#Takt"));
}

TEST_F(Forms, OneChannelChoicesBecomeBindings)
{
    // Expected kinds are 1 for a symbol, 2 for a device word, 3 for a device bit and 4 for the
    // cycle counter. Symbols are stored with four characters, so #Takt becomes #Tak.
    const struct { const char* choice; bool bit; int bitNr; std::uint8_t art; const char* symbol; } cases[] = {
        {"A", false, 1, 1, "A"},     {"BETA", false, 1, 1, "BETA"}, {"#LG", false, 1, 2, "#LG"},
        {"#LG", true, 12, 3, "#LG"}, {"#Takt", false, 1, 4, "#Tak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.choice);
        // Rebuilding the page gives each case the same start, Balken bound to A with factor 2 and
        // offset 1.
        page();
        SetVarForm f(tech());
        f.SetKompo(1, 16, "Balken", false);
        f.cboVariable = c.choice;
        f.rdbBit = c.bit;
        f.senBitNr = c.bitNr;
        f.variableChanged();
        f.edrFaktor.setText("3");
        f.edrOffset.setText("-0.5");
        f.edrAenderung.setText("-0.25");
        f.rdbImmerZeichnen = false;
        f.cbxNiedrigePrio = true;
        f.edtBemerkung = "Stand";
        ASSERT_EQ(f.ok(), std::nullopt);
        const int i = recordOf("Balken");
        ASSERT_GE(i, 0);
        const TVarCfgKompo_U& k = r(i);
        EXPECT_EQ(k.Art, c.art);
        EXPECT_EQ(k.Symbol, c.symbol);
        // The dialog counts bits from 1 and the record from 0, so an entry of 12 is stored as 11.
        EXPECT_EQ(k.LGBitNr, c.bitNr - 1);
        EXPECT_EQ(k.Faktor, 3.0);
        EXPECT_EQ(k.Offset, -0.5);
        EXPECT_EQ(k.Aenderung, 0.25);   // the threshold's absolute value
        EXPECT_FALSE(k.ImmerZeichnen);
        EXPECT_TRUE(k.NiedrigePrio);
        EXPECT_EQ(k.Bemerkung, "Stand");
    }
    // "-" and "----" unbind: the record goes at once. A symbol the program lacks is unbound by the
    // slot assignment, which says so.
    for (const char* none : {"-", "----"}) {
        // The previous pass removed the record, so the page is built again before record number 1
        // is opened.
        page();
        SetVarForm f(tech());
        f.SetKompo(1, 16, "Balken", false);
        f.cboVariable = none;
        ASSERT_EQ(f.ok(), std::nullopt);
        EXPECT_EQ(recordOf("Balken"), -1) << none;
    }
    page();
    // Cleared after page(), so that the single message expected below can come from the dialog
    // alone.
    dialogs.clear();
    SetVarForm f(tech());
    f.SetKompo(1, 16, "Balken", false);
    f.cboVariable = "NEUESYMBOL";
    ASSERT_EQ(f.ok(), std::nullopt);
    EXPECT_EQ(r(recordOf("Balken")).Symbol, "NEUE");
    // Unlike the choice of "-", an unknown symbol leaves the record in place with kind 0 and the
    // name cut to NEUE.
    EXPECT_EQ(r(recordOf("Balken")).Art, 0);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_TRUE(dialogs.messages[0].text.startsWith("Die Variable NEUE wurde im DDC-Programm"));
}

TEST_F(Forms, AFactorOfZeroOrTextThatIsNoNumberIsRefusedAndWritesNothing)
{
    page();
    // This has to be a copy: a reference would compare the record with itself below and hide a
    // write.
    const TVarCfgKompo_U before = r(0);
    const struct { const char* field; const char* text; const char* message; const char* focus; } cases[] = {
        {"faktor", "0", "Der Faktor muß ungleich von 0 sein!", "edrFaktor"},
        {"faktor", "1E", "\"1E\" ist keine gültige Zahl.", "edrFaktor"},
        {"offset", "3..", "\"3..\" ist keine gültige Zahl.", "edrOffset"},
        {"aenderung", "-", "\"-\" ist keine gültige Zahl.", "edrAenderung"},
    };
    for (const auto& c : cases) {
        SetVarForm f(tech());
        f.SetKompo(1, 16, "Balken", false);
        // A valid new symbol goes along with the bad number, so a dialog that wrote its fields
        // before checking them all would show up as BETA in the record.
        f.cboVariable = "BETA";
        // Wrapping the name in QByteArray compares the text; two plain char pointers would compare
        // addresses.
        RealEntry& e = QByteArray(c.field) == "faktor" ? f.edrFaktor : QByteArray(c.field) == "offset" ? f.edrOffset : f.edrAenderung;
        e.setText(c.text);
        const std::optional<Refusal> why = f.ok();
        ASSERT_TRUE(why) << c.text;
        EXPECT_EQ(why->text, QString::fromUtf8(c.message));
        EXPECT_EQ(why->focus, c.focus);
        EXPECT_EQ(r(0).Symbol, before.Symbol);
        EXPECT_EQ(r(0).Faktor, before.Faktor);
    }
    // Two channels: either factor.
    SetMtrendForm t(tech());
    t.SetKompo(2, "Trend");
    t.ch[1].edrFaktor.setText("0");
    ASSERT_TRUE(t.ok());
    // Calling ok() a second time gives the same refusal, because a refused call leaves both the
    // form and the record as they were.
    EXPECT_EQ(t.ok()->text, QString::fromUtf8("Beide Faktoren müssen ungleich von 0 sein!"));
    EXPECT_EQ(r(1).Faktor2, 1.0);
}

TEST_F(Forms, AnExistingBindingIsShownAndAnInputElementLosesItsRestrictions)
{
    page();
    r(0).Art = 3;
    r(0).LGBitNr = 4;
    r(0).WordDarst = true;
    r(0).VarBitNr = 9;
    r(0).ImmerZeichnen = false;
    r(0).Aenderung = 0.5;
    SetVarForm f(tech());
    f.SetKompo(1, 16, "Balken", false);
    EXPECT_EQ(f.cboVariable, "#LG");
    EXPECT_TRUE(f.rdbBit);
    EXPECT_TRUE(f.senBitNrVisible);
    // Bit numbers are shown one higher than stored: 4 appears as 5, and VarBitNr 9 below as 10.
    EXPECT_EQ(f.senBitNr, 5);
    EXPECT_EQ(f.lblLGNr, "LG 7");
    EXPECT_TRUE(f.lgEnabled);
    EXPECT_FALSE(f.displayEnabled);   // device bindings show no word or bit display choice
    EXPECT_EQ(f.display, SetVarForm::Display::Worddarst);   // as stored, after the rules
    EXPECT_EQ(f.senVarBitNr, 10);
    EXPECT_EQ(f.edrAenderung.text, "0.5");
    EXPECT_TRUE(f.aenderungEnabled);
    EXPECT_EQ(f.edrFaktor.text, "2");
    // A symbol enables the display choice.
    f.cboVariable = "A";
    // Recomputes which choices are enabled from the chosen variable: leaving #LG for a symbol
    // turns the display choice on and the device choice off.
    f.variableChanged();
    EXPECT_TRUE(f.displayEnabled);
    EXPECT_FALSE(f.lgEnabled);

    // The dial's first binding shows no restrictions; its second clears EingabeMgl and disables
    // the choices an input cannot have.
    SetVarForm first(tech());
    first.SetKompo(0, 31, "Dial", true);
    EXPECT_TRUE(first.cbxEingabeMgl);
    EXPECT_TRUE(first.eingabeEnabled);
    EXPECT_TRUE(first.redrawEnabled);
    first.cboVariable = "BETA";
    ASSERT_EQ(first.ok(), std::nullopt);
    const int dial = recordOf("Dial");
    ASSERT_GE(dial, 0);
    EXPECT_TRUE(r(dial).EingabeMgl);
    SetVarForm second(tech());
    // recordOf gives an index from 0, while SetKompo expects the record number from 1, hence the
    // plus one.
    second.SetKompo(dial + 1, 31, "Dial", true);
    // Opening the dialog is enough to clear the flag in the record; ok() has not been called on
    // this form.
    EXPECT_FALSE(r(dial).EingabeMgl);
    EXPECT_FALSE(second.cbxEingabeMgl);
    EXPECT_FALSE(second.eingabeEnabled);
    EXPECT_FALSE(second.redrawEnabled);
    EXPECT_FALSE(second.prioEnabled);
    EXPECT_FALSE(second.displayEnabled);
    EXPECT_FALSE(second.rdbImmerZeichnen);
    EXPECT_EQ(second.display, SetVarForm::Display::Festkomma);
}

TEST_F(Forms, ADeviceChosenForOneElementHoldsForThePageOnOkAlone)
{
    for (bool twoChannels : {false, true}) {
        SCOPED_TRACE(twoChannels);
        page();
        if (twoChannels) {
            SetMtrendForm f(tech());
            f.SetKompo(2, "Trend");
            EXPECT_EQ(f.pageLG(), 7);
            f.lgChosen(12);
            EXPECT_EQ(f.ch[0].lblLGNr, "LG 12");
            EXPECT_EQ(f.ch[1].lblLGNr, "LG 12");
            // Record 0 is the bar, not the edited trend: the chosen number reaches neither before
            // ok().
            EXPECT_EQ(r(0).LGNr, 7);   // not yet
            ASSERT_EQ(f.ok(), std::nullopt);
        } else {
            SetVarForm f(tech());
            f.SetKompo(1, 16, "Balken", false);
            f.lgChosen(12);
            EXPECT_EQ(f.lblLGNr, "LG 12");
            // Cancel (the form dropped): nothing changes.
            EXPECT_EQ(r(1).LGNr, 7);
            SetVarForm g2(tech());
            g2.SetKompo(1, 16, "Balken", false);
            g2.lgChosen(12);
            ASSERT_EQ(g2.ok(), std::nullopt);
        }
        // The number goes to both channels of each record, including channels bound to a symbol,
        // so a later switch to #LG finds the page's device.
        for (const TVarCfgKompo_U& k : tech().VarCfgKompo_U) {
            EXPECT_EQ(k.LGNr, 12) << k.KompoName.toStdString();
            EXPECT_EQ(k.LgNr2, 12) << k.KompoName.toStdString();
        }
        // A device word binding's descriptive text follows.
        r(1).Art = 2;
        EXPECT_EQ(tech().GetVarString(1, false), "Logisches Gerät Nummer 12");
    }
}

// The form needs just a starting number, so this test runs without the page fixture. Both limits,
// 0 and 2500, are accepted, and empty or non-numeric text gets the same message as a number out of
// range.
TEST(LGAuswahl, TheNumberLiesIn0To2500)
{
    const struct { const char* text; bool accepted; } cases[] = {
        {"0", true}, {"2500", true}, {"12", true}, {"2501", false}, {"-1", false}, {"", false}, {"x1", false},
    };
    for (const auto& c : cases) {
        LGAuswahlForm f(7);
        EXPECT_EQ(f.text, "7");
        f.setText(c.text);
        const std::optional<Refusal> why = f.ok();
        EXPECT_EQ(!why, c.accepted) << c.text;
        if (why)
            EXPECT_EQ(why->text, QString::fromUtf8("Die Nummer des Logischen Gerätes\rmuß zwischen 0 und 2500 liegen!"));
    }
}

TEST_F(Forms, TwoChannelsAreWrittenTogetherAndTheOtherOptionsStay)
{
    page();
    r(1).ImmerZeichnen = false;
    r(1).NiedrigePrio = true;
    r(1).WordDarst = true;
    SetMtrendForm f(tech());
    f.SetKompo(2, "Trend");
    EXPECT_EQ(f.ch[0].cboVariable, "#LG");
    EXPECT_EQ(f.ch[1].cboVariable, "BETA");
    EXPECT_TRUE(f.ch[0].lgEnabled);
    EXPECT_FALSE(f.ch[1].lgEnabled);
    f.ch[0].cboVariable = "A";
    f.ch[0].edrFaktor.setText("4");
    f.ch[1].cboVariable = "#LG";
    f.ch[1].rdbBit = true;
    // This dialog stores the bit number as entered, 15 as 15, whereas the one-channel dialog
    // stores the entry minus one.
    f.ch[1].senBitNr = 15;
    f.ch[1].edrOffset.setText("2");
    f.ch[1].edtBemerkung = "Druck";
    ASSERT_EQ(f.ok(), std::nullopt);
    const TVarCfgKompo_U& k = r(recordOf("Trend"));
    EXPECT_EQ(k.Art, 1);
    EXPECT_EQ(k.Symbol, "A");
    EXPECT_EQ(k.Faktor, 4.0);
    EXPECT_EQ(k.Art2, 3);
    EXPECT_EQ(k.LGBitNr2, 15);
    EXPECT_EQ(k.Offset2, 2.0);
    EXPECT_EQ(k.Bemerkung2, "Druck");
    // WordDarst was set to true above and is cleared by ok(), while ImmerZeichnen and NiedrigePrio
    // keep their values.
    EXPECT_FALSE(k.WordDarst);
    EXPECT_FALSE(k.ImmerZeichnen);
    EXPECT_TRUE(k.NiedrigePrio);
    // A first binding of a new element appends a record.
    const std::size_t n = tech().VarCfgKompo_U.size();
    SetMtrendForm fresh(tech());
    fresh.SetKompo(0, "Trend2");
    // The record is appended by SetKompo already, before ok(). Its index is the old size n, since
    // indexes start at 0.
    EXPECT_EQ(tech().VarCfgKompo_U.size(), n + 1);
    EXPECT_EQ(fresh.FKompoNr, static_cast<int>(n));
}

TEST_F(Forms, OkOfABindingDialogInMasterSlavePostsTheVariableRequest)
{
    g.process_flg = MS;
    page();
    // Reset after page(), so that the state checked below can come from ok() alone.
    main.VisuZuStand = vzNone;
    SetVarForm f(tech());
    f.SetKompo(1, 16, "Balken", false);
    f.cboVariable = "BETA";
    ASSERT_EQ(f.ok(), std::nullopt);
    EXPECT_EQ(main.VisuZuStand, vzSetVar);
    EXPECT_EQ(g.Zuweis_U[0], "BETA");   // the slots were assigned again
}

// ---- Value dialog -------------------------------------------------------------------------------

TEST_F(Forms, TheValueDialogConvertsBetweenRawAndShownValues)
{
    page();
    set("A", 2.0);   // shown: 2 x 2 + 1 = 5
    PageElement& bar = *tech().elements()[1];
    for (bool direct : {true, false}) {
        SCOPED_TRACE(direct);
        set("A", 2.0);
        // Direkt decides which field is open for entry: the raw value in edrWert1 or the shown
        // value in edrWert2.
        r(0).Direkt = direct;
        SetWertForm f(tech());
        ASSERT_EQ(f.SetKompo(bar, 0, 16), std::nullopt);
        EXPECT_EQ(f.lblSymbol1, "A = ");
        EXPECT_EQ(f.lblSymbol2, "A* = ");
        EXPECT_EQ(f.edrWert1.text, "2.00");   // the bar's format ("0.00" below)
        EXPECT_EQ(f.edrWert2.text, "5.00");
        EXPECT_EQ(f.edrWert1Enabled, direct);
        EXPECT_EQ(f.edrWert2Enabled, !direct);
        EXPECT_TRUE(f.MinMaxBtnEnabled);
        (direct ? f.edrWert1 : f.edrWert2).setText("3");
        ASSERT_EQ(f.ok(), std::nullopt);
        // A raw 3 is written as it stands and shown as 3 x 2 + 1 = 7. A shown 3 is converted back
        // first: (3 - 1) / 2 = 1.
        EXPECT_EQ(value("A"), direct ? 3.0 : 1.0);
        EXPECT_EQ(r(0).Direkt, direct);
        // The instrument shows the shown value at once, so its extremes are shown values.
        EXPECT_EQ(bar.Value(), direct ? 7.0f : 3.0f);
    }
    // Switching the choice converts the other field.
    SetWertForm f(tech());
    ASSERT_EQ(f.SetKompo(bar, 0, 16), std::nullopt);
    f.edrWert2.setText("9");
    // The switch carries over the text of the field that was open: shown 9 becomes raw (9 - 1) / 2
    // = 4, and on the way back raw 10 becomes 10 x 2 + 1 = 21.
    f.setDirect(true);
    EXPECT_EQ(f.edrWert1.text, "4.00");
    f.edrWert1.setText("10");
    f.setDirect(false);
    EXPECT_EQ(f.edrWert2.text, "21.00");
    EXPECT_TRUE(f.edrWert2Enabled);
    EXPECT_FALSE(f.edrWert1Enabled);
}

TEST_F(Forms, TheValueDialogRefusesFactorZeroAndBadTextAndKnowsDevices)
{
    page();
    PageElement& bar = *tech().elements()[1];
    r(0).Faktor = 0;   // as a binding file may hold it
    SetWertForm f(tech());
    // Converting a shown value back divides by the factor, so the refusal comes from SetKompo,
    // before any value can be entered.
    const std::optional<Refusal> why = f.SetKompo(bar, 0, 16);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->text, "Der Faktor der Zuordnung von Balken ist 0; der Wert kann nicht gesetzt werden.");
    // With factor 1 and offset 0 the raw and the shown value are equal, which keeps the numbers
    // below easy to follow.
    r(0).Faktor = 1;
    r(0).Offset = 0;
    set("A", 0.5);
    SetWertForm g1(tech());
    ASSERT_EQ(g1.SetKompo(bar, 0, 16), std::nullopt);
    g1.edrWert2.setText("1E");
    ASSERT_TRUE(g1.ok());
    EXPECT_EQ(value("A"), 0.5);
    // A device word: its labels, the value written as the word.
    r(0).Art = 2;
    r(0).LGNr = 12;
    // The device word counts in steps of 1/1024: 512 is shown as 0.500, and the entry -1.5 is
    // written as -1.5 x 1024 = -1536.
    v->LGBAD[12] = 512;
    SetWertForm dev(tech());
    // The label Wert is opened with record 0, the bar's: the symbol texts come from the record,
    // and no extremes are offered for this element.
    ASSERT_EQ(dev.SetKompo(*tech().elements()[3], 0, 10), std::nullopt);
    EXPECT_EQ(dev.lblSymbol1, "#LG 12 = ");
    EXPECT_EQ(dev.lblSymbol2, "#LG 12* = ");
    EXPECT_EQ(dev.edrWert2.text, "0.500");
    EXPECT_FALSE(dev.MinMaxBtnEnabled);
    dev.edrWert2.setText("-1.5");
    ASSERT_EQ(dev.ok(), std::nullopt);
    EXPECT_EQ(v->LGBAD[12], -1536);
}

TEST_F(Forms, InMasterSlaveTheValueDialogPostsVariablesAndRefusesDevices)
{
    g.process_flg = MS;
    page();
    PageElement& bar = *tech().elements()[1];
    main.VisuZuStand = vzNone;
    SetWertForm f(tech());
    ASSERT_EQ(f.SetKompo(bar, 0, 16), std::nullopt);
    f.edrWert2.setText("9");
    ASSERT_EQ(f.ok(), std::nullopt);
    EXPECT_EQ(main.VisuZuStand, vzSetWert);
    EXPECT_EQ(tech().XXKompoNr, 0);
    // The request carries the raw value, already converted: (9 - 1) / 2 = 4. XXKompoNr holds the
    // record index.
    EXPECT_EQ(tech().XXEingabe, 4.0);
    r(0).Art = 2;
    dialogs.clear();
    SetWertForm d(tech());
    ASSERT_EQ(d.SetKompo(bar, 0, 16), std::nullopt);
    // No refusal does not mean that the value was written: for a device in this mode ok() returns
    // nullopt and reports through a message instead.
    ASSERT_EQ(d.ok(), std::nullopt);
    EXPECT_EQ(dialogs.texts(), QStringList{"Im Master/Slave-Betrieb können\rLogische Geräte nicht\rbeschrieben werden."});
}

TEST_F(Forms, TheExtremesOfAnInstrumentInItsFormat)
{
    page();
    PageElement& bar = *tech().elements()[1];
    // The lowest and highest values lie in the middle of the series, so the last value 2.0 differs
    // from both extremes.
    for (float x : {3.0f, -1.25f, 8.5f, 2.0f})
        bar.setValue(x);
    const SetWertForm::MinMaxTexts t = SetWertForm::minMaxTexts(tech(), bar);
    EXPECT_EQ(t.Minimum, "-1.25");
    EXPECT_EQ(t.Maximum, "8.50");
    EXPECT_EQ(t.letzterWert, "2.00");
    // The time of the extreme depends on the clock, so the length of the text is compared and not
    // its content.
    EXPECT_EQ(t.MinDate.size(), QString("05.03.2024 14:30:09").size());
    bar.ResetMinMax();
    const SetWertForm::MinMaxTexts after = SetWertForm::minMaxTexts(tech(), bar);
    EXPECT_EQ(after.Minimum, "0.00");
    EXPECT_EQ(after.MinDate, "");
}

// ---- Bit dialog ---------------------------------------------------------------------------------

TEST_F(Forms, TheBitDialogShowsAndSetsOneBitOfTheDevice)
{
    page();
    r(0).Art = 3;
    r(0).LGNr = 20;
    // The record counts bits from 0 and the label shows the same number. Bit 10 is 1 shifted left
    // by 10, which is 0x0400.
    r(0).LGBitNr = 10;
    v->LGBAD[20] = 0x0400;
    LGBitForm f(tech());
    f.SetKompo(0);
    EXPECT_EQ(f.lblBez, "LG 20 Bit 10");
    EXPECT_TRUE(f.rbtnBitist1);
    f.rbtnBitist1 = false;
    f.ok();
    EXPECT_EQ(v->LGBAD[20], 0);
    f.rbtnBitist1 = true;
    f.ok();
    EXPECT_EQ(v->LGBAD[20], 0x0400);
    // The form was opened before this switch, so the run mode is checked when ok() is called. The
    // word then keeps its bit although the form asks for 0.
    g.process_flg = MS;
    f.rbtnBitist1 = false;
    f.ok();
    EXPECT_EQ(v->LGBAD[20], 0x0400);
    EXPECT_EQ(dialogs.texts(), QStringList{"Im Master/Slave-Betrieb können\rLogische Geräte nicht\rbeschrieben werden."});
}

} // namespace
} // namespace zeptor::test
