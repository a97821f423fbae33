/*
 * Answers dialogs from queues without waiting for a user. Each answer is taken from the front of
 * its queue, and an empty queue gives the default button or a cancel.
 */
#include "tests/support/scripted_dialogs.h"

namespace ddc::test {

ScriptedDialogs::ScriptedDialogs() : previous_(setDialogs(this)) {}

ScriptedDialogs::~ScriptedDialogs()
{
    // With nested instances the inner one must go first, or a pointer to a destroyed one is put
    // back.
    setDialogs(previous_);
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const Message& m : messages)
        out << m.text;
    return out;
}

void ScriptedDialogs::clear()
{
    // Only the records are emptied; queued answers stay.
    messages.clear();
    fileRequests.clear();
    inputRequests.clear();
}

int ScriptedDialogs::message(const Message& m)
{
    messages.push_back(m);
    // Runs before the queue is looked at, so the callback can still queue the answer to this very
    // message.
    if (onMessage)
        onMessage(m);
    if (answers.empty())
        return m.defaultButton ? m.defaultButton : firstButton(m.buttons);
    int a = answers.front();
    answers.pop_front();
    return a;
}

QString ScriptedDialogs::openFile(const FileRequest& r)
{
    fileRequests.push_back(r);
    if (files.empty())
        return {};
    QString f = files.front();
    files.pop_front();
    // A queued filter is used up only by a request that asks for one.
    if (r.chosenFilter) {
        *r.chosenFilter = r.filterIndex;
        if (!filters.empty()) {
            *r.chosenFilter = filters.front();
            filters.pop_front();
        }
    }
    return f;
}

QString ScriptedDialogs::saveFile(const FileRequest& r)
{
    // Shares the queues and the record with openFile().
    return openFile(r);
}

QString ScriptedDialogs::chooseDirectory(const QString&, const QString&)
{
    if (directories.empty())
        return {};
    QString d = directories.front();
    directories.pop_front();
    return d;
}

std::optional<QString> ScriptedDialogs::inputText(const InputRequest& r)
{
    inputRequests.push_back(r);
    if (inputs.empty())
        return std::nullopt;
    // A queued nullopt is a cancel.
    auto v = inputs.front();
    inputs.pop_front();
    return v;
}

} // namespace ddc::test
