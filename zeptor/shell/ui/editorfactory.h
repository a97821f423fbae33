#pragma once
// How the main window creates source editors. The editor window itself belongs to the editor's
// own library, which installs its factory with TfrmZeptor::setEditorFactory(); until one is
// installed the commands that open editors say that the editor is not available yet.

#include <QString>

class QMdiSubWindow;
class QWidget;

namespace zeptor {

class TfrmZeptor;

class EditorFactory {
public:
    virtual ~EditorFactory() = default;
    /// A new, empty editor in main.mdiArea() with the window caption `caption` and the position
    /// display " 0: 0", shown and active. nullptr when none could be made.
    virtual QMdiSubWindow* newEditor(TfrmZeptor& main, const QString& caption) = 0;
    /// A new editor in main.mdiArea() that holds `path`, shown and active. nullptr when the file
    /// could not be loaded (the editor reports why).
    virtual QMdiSubWindow* openEditor(TfrmZeptor& main, const QString& path) = 0;
    /// The file an editor window holds; empty when the window is no editor or holds no file yet.
    virtual QString editorFile(QMdiSubWindow* window) const = 0;
};

} // namespace zeptor
