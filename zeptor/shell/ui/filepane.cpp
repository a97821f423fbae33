#include "zeptor/shell/ui/filepane.h"

#include "common/paths.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStorageInfo>

namespace zeptor {

FilePane::FilePane(std::vector<Filter> filters, Parts parts, QWidget* parent) : QWidget(parent), filters_(std::move(filters))
{
    // Left: name, files, filter. Right: directory, directories, drive.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    if (parts.nameEdit) {
        nameLabel_ = new QLabel(QStringLiteral("Dateiname:"), this);
        name_ = new QLineEdit(this);
        name_->setObjectName(QStringLiteral("nameEdit"));
        name_->setReadOnly(parts.nameReadOnly);
        nameLabel_->setBuddy(name_);
        left->addWidget(nameLabel_);
        left->addWidget(name_);
    }
    if (parts.fileList) {
        files_ = new QListWidget(this);
        files_->setObjectName(QStringLiteral("fileList"));
        left->addWidget(files_, 1);
        connect(files_, &QListWidget::currentTextChanged, this, [this](const QString& t) {
            if (t.isEmpty())
                return;
            if (name_)
                name_->setText(t);
            emit fileSelected(dir_ + t);
        });
        connect(files_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* it) { emit fileActivated(dir_ + it->text()); });
    }
    if (parts.filterList) {
        filterBox_ = new QComboBox(this);
        for (const Filter& f : filters_)
            filterBox_->addItem(f.text, f.mask);
        left->addWidget(filterBox_);
        connect(filterBox_, &QComboBox::currentIndexChanged, this, [this] { refresh(); });
    }
    dirTitle_ = new QLabel(QStringLiteral("Verzeichnis:"), this);
    dirLabel_ = new QLabel(this);
    dirLabel_->setObjectName(QStringLiteral("directoryLabel"));
    dirLabel_->setMinimumWidth(140);
    right->addWidget(dirTitle_);
    right->addWidget(dirLabel_);
    if (parts.directoryList) {
        dirs_ = new QListWidget(this);
        dirs_->setObjectName(QStringLiteral("directoryList"));
        right->addWidget(dirs_, 1);
        connect(dirs_, &QListWidget::itemActivated, this, [this](QListWidgetItem* it) { enterDirectory(it->text()); });
        // Return in the directory list enters the directory and goes no further: the list lets the
        // key through to the dialog, whose default button would end the dialog in the directory
        // just left.
        dirs_->installEventFilter(this);
    } else {
        right->addStretch(1);
    }
    if (parts.driveList) {
        driveLabel_ = new QLabel(QStringLiteral("Laufwerk:"), this);
        drives_ = new QComboBox(this);
        drives_->setObjectName(QStringLiteral("driveList"));
        QStringList roots{QStringLiteral("/")};
        for (const QStorageInfo& s : QStorageInfo::mountedVolumes())
            if (s.isValid() && s.isReady() && !roots.contains(s.rootPath()))
                roots << s.rootPath();
        drives_->addItems(roots);
        right->addWidget(driveLabel_);
        right->addWidget(drives_);
        connect(drives_, &QComboBox::activated, this, [this](int i) { setDirectory(drives_->itemText(i)); });
    }
    row->addLayout(left, 1);
    row->addLayout(right, 1);
}

bool FilePane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == dirs_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && dirs_->currentItem()) {
            enterDirectory(dirs_->currentItem()->text());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FilePane::setDirectory(const QString& dir)
{
    QString d = dir.isEmpty() ? QDir::currentPath() : dir;
    while (!QFileInfo(d).isDir() && d.size() > 1) {
        QString parent = QFileInfo(QDir::cleanPath(d)).path();
        if (parent == d)
            break;
        d = parent;
    }
    d = ddc::withTrailingSlash(QDir::cleanPath(d));
    const bool changed = d != dir_;
    dir_ = d;
    refresh();
    if (changed)
        emit directoryChanged(dir_);
}

void FilePane::selectFile(const QString& path)
{
    setDirectory(ddc::dirOf(path));
    const QString name = ddc::fileNameOf(path);
    if (name_)
        name_->setText(name);
    if (files_) {
        const auto found = files_->findItems(name, Qt::MatchExactly);
        if (!found.isEmpty())
            files_->setCurrentItem(found.first());
    }
}

QString FilePane::selectedPath() const
{
    QString name = name_ ? name_->text() : (files_ && files_->currentItem() ? files_->currentItem()->text() : QString());
    if (name.isEmpty())
        return {};
    if (name.startsWith(QLatin1Char('/')))
        return name;
    return dir_ + name;
}

QStringList FilePane::listedFiles() const
{
    QStringList out;
    if (files_)
        for (int i = 0; i < files_->count(); ++i)
            out << files_->item(i)->text();
    return out;
}

void FilePane::refresh()
{
    dirLabel_->setText(labelLength_ > 0 ? ddc::shortenPath(dir_, labelLength_) : dir_);
    dirLabel_->setToolTip(dir_);
    QDir d(dir_);
    if (files_) {
        const QString keep = name_ ? name_->text() : QString();
        QSignalBlocker block(files_);
        files_->clear();
        QString mask = QStringLiteral("*");
        if (filterBox_ && filterBox_->currentIndex() >= 0)
            mask = filterBox_->currentData().toString();
        else if (!filters_.empty())
            mask = filters_.front().mask;
        if (mask == QLatin1String("*.*"))
            mask = QStringLiteral("*");
        // Without QDir::CaseSensitive the masks match "x.ddt" and "X.DDT" alike.
        const QStringList entries = d.entryList({mask}, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
        files_->addItems(entries);
        if (!keep.isEmpty()) {
            const auto found = files_->findItems(keep, Qt::MatchExactly);
            if (!found.isEmpty())
                files_->setCurrentItem(found.first());
        }
    }
    if (dirs_) {
        dirs_->clear();
        if (dir_ != QLatin1String("/"))
            dirs_->addItem(QStringLiteral(".."));
        dirs_->addItems(d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase));
    }
    if (drives_) {
        // The volume that holds the directory.
        int best = 0;
        for (int i = 0; i < drives_->count(); ++i)
            if (dir_.startsWith(ddc::withTrailingSlash(drives_->itemText(i))) &&
                drives_->itemText(i).size() > drives_->itemText(best).size())
                best = i;
        drives_->setCurrentIndex(best);
    }
}

void FilePane::enterDirectory(const QString& entry)
{
    if (entry == QLatin1String("..")) {
        QString parent = QFileInfo(QDir::cleanPath(dir_)).path();
        setDirectory(parent);
    } else {
        setDirectory(dir_ + entry);
    }
}

} // namespace zeptor
