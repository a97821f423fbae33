#pragma once
// Path helpers. Paths are never upper-cased or cut; fixed file names ("DDC.CFG", "NONAME.DDT",
// caption files ...) are found without regard to case; a "\" in a stored name means "/".

#include <QString>

namespace ddc {

/// A name as stored in a file written on Windows (may hold "\"), as a local path.
QString storedNameToLocal(const QString& stored);

/// The path with a trailing "/" (an empty path stays empty).
QString withTrailingSlash(const QString& dir);
/// Directory of a file path, with trailing "/" ("" when the path has no directory).
QString dirOf(const QString& path);
/// File name (after the last "/" or "\").
QString fileNameOf(const QString& path);
/// The path with its extension (from the last dot of the file name on) replaced; ext includes the dot.
QString changeExt(const QString& path, const QString& ext);
/// The path without its extension.
QString withoutExt(const QString& path);

/// The existing entry of `dir` whose name equals `name` without regard to case (an exact match
/// first), as a full path; empty when there is none.
QString findFileNoCase(const QString& dir, const QString& name);
/// Resolves a relative path component by component without regard to case under `base`
/// ("\" is taken as "/"). An absolute path is resolved from the root. Returns the existing path,
/// or empty when some component does not exist.
QString resolvePathNoCase(const QString& base, const QString& relative);
/// The path itself when it exists, else the same path with its file name matched without regard
/// to case, else the path unchanged.
QString existingPathNoCase(const QString& path);

/// Both paths name the same file: equal, or the same existing file (links and "." resolved).
bool samePath(const QString& a, const QString& b);

/// Shortens a path for display: unchanged when it has at most `maxLen` characters, otherwise the
/// part up to and including the first separator, "...", and the tail of the last `maxLen`
/// characters starting at its first separator. The result can be longer than maxLen.
QString shortenPath(const QString& path, int maxLen);

/// Numbered side file: directory and base name of `path` with the extension "." + letter + n for the
/// first n in 1..99 whose file does not exist (without regard to case); 99 when all exist.
QString numberedSideFile(const QString& path, QChar letter);

} // namespace ddc
