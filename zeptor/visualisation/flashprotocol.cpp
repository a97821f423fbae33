/*
 * Proposes a file name for a flash protocol and posts the request to read it. FlashProtoSpeichern
 * passes its checks and the file dialog first, then fills the request fields in the shared main
 * state and finally switches Komuzustand, which marks the read as pending. No flash data is read
 * here.
 */
#include "zeptor/visualisation/flashprotocol.h"

#include "common/dialogs.h"
#include "common/flashblocks.h"
#include "common/paths.h"
#include "zeptor/link/linktexts.h"
#include "zeptor/project/komuzustand.h"

#include <QDir>

namespace zeptor {

namespace {

const QString kNone = QStringLiteral("KEINES");

/// First flash block of protocol k (0..4).
int firstBlock(int k)
{
    static constexpr int first[5] = {0, 4, 8, 248, 252};
    return first[k];
}

} // namespace

QString flashProtocolProposal(const Pelk1glb& g, int page, const QDateTime& now)
{
    const QString dir = g.ADSP_LastProtokoll == kNone || g.ADSP_LastProtokoll.isEmpty() ? g.CurrentDir + QStringLiteral("protokoll/")
                                                                                          : ddc::dirOf(g.ADSP_LastProtokoll);
    // Pages 5 and 6 share the suffix _K5, so within the same minute both propose the same name.
    const int k = page == 6 ? 5 : page;
    return dir + now.toString(QStringLiteral("MMddyyyyHHmm")) + QStringLiteral("_K") + QString::number(k) + QStringLiteral(".csv");
}

bool FlashProtoSpeichern(Visualis& v, const QDateTime& now)
{
    Pelk1glb& g = v.g;
    TfrmZeptorState& st = v.main;
    if (g.process_flg != MS || !g.isAdsp2191())
        return false;   // the protocols are in a controller's flash
    const int page = v.tech.ZiffU;
    if (page < 1 || page > 6) {
        ddc::showMessage(flashprotocoltext::kWrongPage, ddc::MsgIcon::Information);
        return false;
    }
    const QString proposal = flashProtocolProposal(g, page, now);
    // Runs before the dialog, so the directory exists even when the user cancels.
    QDir().mkpath(ddc::dirOf(proposal));
    ddc::FileRequest r;
    r.caption = flashprotocoltext::kTitle;
    r.dir = ddc::dirOf(proposal);
    r.fileName = proposal;
    r.filter = flashprotocoltext::kFilter;
    const QString chosen = ddc::dialogs().saveFile(r);
    if (chosen.isEmpty())
        return false;
    // Tested after the dialog has returned, so the decision rests on the link's state at the
    // moment of posting. Only the two polling states may be replaced by a read.
    if (st.Komuzustand != kzVisuGet && st.Komuzustand != kzVisuGetTimeout) {
        ddc::showMessage(linktext::kBusy, ddc::MsgIcon::Information);
        return false;
    }
    g.ADSP_LastProtokoll = proposal;
    g.zweites_Protokoll = true;
    // Page 6 starts at protocol 0 and sets prot[1] to prot[4]. Page 3 gives k = 2 and clears only
    // prot[2]; page 1 gives k = 0 and leaves the array alone.
    const int k = page == 6 ? 0 : page - 1;
    for (int q = 1; q < 5; ++q)
        if (page == 6 || q == k)
            g.prot[static_cast<std::size_t>(q)] = page == 6;
    st.Dateiindex = static_cast<std::int16_t>(firstBlock(k));
    st.ProtoNummer = static_cast<std::int16_t>(k);
    st.cmd_Param = ddc::flash::blockParam(st.Dateiindex);
    st.Protokollzahl = 0;
    st.ADSP_ProtokollName = chosen;
    st.NurEinProtokoll = true;
    st.NurEinFlashBlock = false;
    st.VonVisualisAus = true;
    // Set last, when the block, the parameter and the file name of the request are already in
    // place.
    st.Komuzustand = kzFlashLesen;
    return true;
}

} // namespace zeptor
