#pragma once
// A file chooser pane of the shell dialogs: file list with a mask, directory list, drive list
// (the mounted volumes), file-name edit and filter list. Masks match without regard to case.

#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace zeptor {

class FilePane : public QWidget {
    Q_OBJECT
public:
    struct Filter {
        QString text;   // "DDC-Quellen (*.DDT)"
        QString mask;   // "*.DDT"
    };
    struct Parts {
        bool directoryList = true;
        bool driveList = true;
        bool nameEdit = true;
        bool nameReadOnly = false;
        bool filterList = true;
        bool fileList = true;
    };

    FilePane(std::vector<Filter> filters, Parts parts, QWidget* parent = nullptr);

    /// Shows the directory (a missing one falls back to its nearest existing parent).
    void setDirectory(const QString& dir);
    /// The listed directory, with trailing "/".
    QString directory() const { return dir_; }
    /// Lists the file's directory and selects the file.
    void selectFile(const QString& path);
    /// The listed directory + the name in the edit; empty when the edit is empty.
    QString selectedPath() const;
    QStringList listedFiles() const;

    QListWidget* fileList() const { return files_; }
    QListWidget* directoryList() const { return dirs_; }
    QComboBox* driveList() const { return drives_; }
    QComboBox* filterList() const { return filterBox_; }
    QLineEdit* nameEdit() const { return name_; }
    QLabel* nameLabel() const { return nameLabel_; }
    QLabel* directoryLabel() const { return dirLabel_; }
    QLabel* directoryTitle() const { return dirTitle_; }
    QLabel* driveLabel() const { return driveLabel_; }
    /// Shown in the directory label: the full path, or shortened to this many characters (0: full).
    void setDirectoryLabelLength(int n) { labelLength_ = n; refresh(); }

signals:
    /// A file was picked in the list (click or keys).
    void fileSelected(const QString& path);
    /// A file was double-clicked.
    void fileActivated(const QString& path);
    void directoryChanged(const QString& dir);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void enterDirectory(const QString& entry);

    std::vector<Filter> filters_;
    QString dir_;
    int labelLength_ = 0;
    QListWidget* files_ = nullptr;
    QListWidget* dirs_ = nullptr;
    QComboBox* drives_ = nullptr;
    QComboBox* filterBox_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLabel* nameLabel_ = nullptr;
    QLabel* dirLabel_ = nullptr;
    QLabel* dirTitle_ = nullptr;
    QLabel* driveLabel_ = nullptr;
};

} // namespace zeptor
