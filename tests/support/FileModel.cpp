/*
 * Tracks which path each document index's sheet belongs to. For each path it also keeps the sheet
 * last read or saved, the bytes on disk, and whether another program wrote them since. Saved and
 * Read clear the outside mark that WrittenOutside sets, and removing a file through WrittenOutside
 * forgets both its bytes and its mark.
 */
#include "support/FileModel.h"

void FileModel::NewWindow(const std::string& Path) {
    FDocPaths.push_back(Path);
    FDoc = static_cast<int>(FDocPaths.size()) - 1;
    if (!Path.empty()) {
        // Storing nothing rather than a sheet makes Unsaved true for a recovered sheet until it is
        // read or saved.
        FSaved[Path] = std::nullopt;
    }
}

void FileModel::NewDoc(const std::string& Path) {
    FDocPaths.push_back(Path);
    FDoc = static_cast<int>(FDocPaths.size()) - 1;
}

void FileModel::Read(const std::string& Path, const Sheet& Now) {
    FSaved[Path] = Now;
    FOutside.erase(Path);
}

bool FileModel::Unsaved(const Sheet& Now) const {
    if (Path().empty()) {
        // Skips the first group of four and looks at each full group after it. A group counts as
        // changed when its first string starts with "* " or any of its other three strings is not
        // empty.
        for (std::size_t i = 4; i + 4 <= Now.size(); i += 4) {
            if (Now[i].starts_with("* ") || !Now[i + 1].empty() || !Now[i + 2].empty() || !Now[i + 3].empty()) {
                return true;
            }
        }
        return false;
    }
    const auto saved = FSaved.find(Path());
    // A path never read or saved counts as unsaved, as does one known only as nothing.
    return saved == FSaved.end() || !saved->second || *saved->second != Now;
}

std::string FileModel::Caption(const Sheet& Now) const {
    // A sheet of no file gets the bare program name, with no asterisk even when Unsaved is true.
    return Path().empty() ? "Kalnor" : Name() + (Unsaved(Now) ? "*" : "") + " - Kalnor";
}

std::string FileModel::Name() const {
    // Without a slash, rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the
    // name.
    return Path().empty() ? "無題" : Path().substr(Path().rfind('/') + 1);
}

bool FileModel::ChangedOutside(const std::string& Path) const {
    return FBytes.contains(Path) && FOutside.contains(Path);
}

void FileModel::Saved(const std::string& Path, const Sheet& Now, std::string Bytes) {
    // Only the current document's entry takes the new path.
    FDocPaths[static_cast<std::size_t>(FDoc)] = Path;
    FSaved[Path] = Now;
    FBytes[Path] = std::move(Bytes);
    FOutside.erase(Path);
}

void FileModel::WrittenOutside(const std::string& Path, std::optional<std::string> Bytes) {
    if (Bytes) {
        FBytes[Path] = std::move(*Bytes);
        FOutside.insert(Path);
    } else {
        FBytes.erase(Path);
        FOutside.erase(Path);
    }
}

std::optional<std::string> FileModel::Holds(const std::string& Path) const {
    const auto bytes = FBytes.find(Path);
    return bytes == FBytes.end() ? std::nullopt : std::optional(bytes->second);
}
