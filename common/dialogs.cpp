/*
 * Routes dialog requests to the installed seam, or else to a fallback that never waits for a user:
 * it prints messages and answers the other requests as cancelled.
 */
#include "common/dialogs.h"

#include <cstdio>

namespace ddc {

namespace {

class StderrDialogs : public DialogSeam {
public:
    int message(const Message& m) override
    {
        std::fprintf(stderr, "[%s] %s\n", m.caption.toLocal8Bit().constData(), m.text.toLocal8Bit().constData());
        return m.defaultButton ? m.defaultButton : firstButton(m.buttons);
    }
    QString openFile(const FileRequest&) override { return {}; }
    QString saveFile(const FileRequest&) override { return {}; }
    QString chooseDirectory(const QString&, const QString&) override { return {}; }
    std::optional<QString> inputText(const InputRequest&) override { return std::nullopt; }
};

StderrDialogs g_default;
DialogSeam* g_seam = nullptr;

} // namespace

DialogSeam& dialogs()
{
    return g_seam ? *g_seam : g_default;
}

DialogSeam* setDialogs(DialogSeam* seam)
{
    // The caller can put the old seam back later; null means the default was active.
    DialogSeam* old = g_seam;
    g_seam = seam;
    return old;
}

int firstButton(int buttons)
{
    // The list order decides, not the bit value: YesNoCancel gives Yes although Cancel is the
    // lower bit.
    for (int b : {MsgButton::Ok, MsgButton::Yes, MsgButton::No, MsgButton::Cancel, MsgButton::Abort, MsgButton::Retry, MsgButton::Ignore})
        if (buttons & b)
            return b;
    return MsgButton::Ok;
}

} // namespace ddc
