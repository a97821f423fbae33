#pragma once
// Lines of a Windows-1252 text file as byte views: split at LF, a CR before it dropped, a last
// line without LF counted too (an empty file has no lines).

#include <QByteArray>

#include <string_view>
#include <vector>

namespace zeptor {

inline std::vector<std::string_view> textLines(const QByteArray& text)
{
    std::vector<std::string_view> lines;
    const std::string_view all(text.constData(), static_cast<std::size_t>(text.size()));
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? all.size() : end + 1;
        if (end == std::string_view::npos)
            end = all.size();
        std::string_view l = all.substr(start, end - start);
        if (!l.empty() && l.back() == '\r')
            l.remove_suffix(1);
        lines.push_back(l);
        start = next;
    }
    return lines;
}

} // namespace zeptor
