#pragma once

// A second, plain account of the quotation files a session works with: which file each step's sheet
// belongs to (a save under another name renames it for every step of that file), what each file holds on
// the disk, what the sheet was when each was last read or written, and whether another program changed it
// since.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class FileModel {
public:
    using Sheet = std::vector<std::string>; // the cells row by row, four columns each, then the four fields

    // A new window: a sheet of no file, or one recovered for Path, of which nothing is known to be saved.
    void NewWindow(const std::string& Path = {});
    // A document of its own for the sheet about to be opened from Path, made the current one.
    void NewDoc(const std::string& Path);
    // The sheet that reading Path gave.
    void Read(const std::string& Path, const Sheet& Now);
    int Doc() const { return FDoc; }
    void SetDoc(int Doc) { FDoc = Doc; }
    const std::string& Path() const { return FDocPaths[static_cast<std::size_t>(FDoc)]; }

    // Whether closing asks: a value or mark in a sheet of no file, or a file's sheet not as last read or
    // written.
    bool Unsaved(const Sheet& Now) const;
    // The window title the sheet should have.
    std::string Caption(const Sheet& Now) const;
    // The name the close question gives the sheet.
    std::string Name() const;
    // Whether a save into Path must ask first: a file stands there that this copy did not read or write.
    bool ChangedOutside(const std::string& Path) const;

    // The program saved the sheet into Path, which the current document is then called.
    void Saved(const std::string& Path, const Sheet& Now, std::string Bytes);
    // Another program wrote the file, or removed it when Bytes is nothing.
    void WrittenOutside(const std::string& Path, std::optional<std::string> Bytes);
    std::optional<std::string> Holds(const std::string& Path) const;

private:
    std::vector<std::string> FDocPaths{std::string()};
    int FDoc = 0;
    std::map<std::string, std::optional<Sheet>> FSaved; // nothing: not known to be any sheet
    std::map<std::string, std::string> FBytes;          // the files there are
    std::set<std::string> FOutside;                     // changed by another program since
};
