#pragma once
// A dialog seam for tests: records every message and file request, answers from queues.

#include "common/dialogs.h"

#include <deque>
#include <functional>
#include <vector>

namespace ddc::test {

class ScriptedDialogs : public DialogSeam {
public:
    /// Installs itself for its lifetime and restores the seam before it.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Answers, taken in order. A message without a queued answer gets its default button;
    // a file dialog without one is cancelled.
    std::deque<int> answers;
    std::deque<QString> files;
    /// The filter (1-based) "chosen" with each answered file dialog that asks for it; without one
    /// the request's own filterIndex is reported.
    std::deque<int> filters;
    std::deque<QString> directories;
    std::deque<std::optional<QString>> inputs;
    /// Called for every message before the answer is taken (to act while a "modal" box is up).
    std::function<void(const Message&)> onMessage;

    std::vector<Message> messages;
    std::vector<FileRequest> fileRequests;
    std::vector<InputRequest> inputRequests;

    QStringList texts() const;
    void clear();

    int message(const Message& m) override;
    QString openFile(const FileRequest& r) override;
    QString saveFile(const FileRequest& r) override;
    QString chooseDirectory(const QString& caption, const QString& dir) override;
    std::optional<QString> inputText(const InputRequest& r) override;

private:
    DialogSeam* previous_;
};

} // namespace ddc::test
