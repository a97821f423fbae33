/*
 * Ties a modal window to one archiver run, so that the end of the run closes it and not the
 * button. The button and Escape both reach reject(), which only asks the runner to cancel; the
 * finished signal then calls done().
 */
#include "common/ui/archiverwait.h"

#include "common/archiver.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ddc {

ArchiverWaitDialog::ArchiverWaitDialog(ArchiverRunner& runner, const QString& text, QWidget* parent)
    : QDialog(parent), runner_(runner)
{
    setObjectName(QStringLiteral("ArchiverWaitDialog"));
    setWindowTitle(QStringLiteral("Archivprogramm"));
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    text_ = new QLabel(text, this);
    v->addWidget(text_);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("ArchiverWaitCancel"));
    auto* h = new QHBoxLayout;
    h->addStretch(1);
    h->addWidget(cancel_);
    v->addLayout(h);
    connect(cancel_, &QPushButton::clicked, this, &ArchiverWaitDialog::reject);
    // The result is Accepted after a cancelled run too. Closing also deletes the window, so a
    // pointer from showFor() must not be used after the run.
    connect(&runner_, &ArchiverRunner::finished, this, [this] { QDialog::done(QDialog::Accepted); });
}

ArchiverWaitDialog* ArchiverWaitDialog::showFor(ArchiverRunner& runner, const QString& text, QWidget* parent)
{
    // Without a run there is no end to wait for, so callers must expect null.
    if (!runner.busy())
        return nullptr;
    auto* d = new ArchiverWaitDialog(runner, text, parent);
    d->show();
    return d;
}

void ArchiverWaitDialog::reject()
{
    // The window closes when the archiver has ended.
    cancel_->setEnabled(false);
    runner_.cancel();
}

} // namespace ddc
