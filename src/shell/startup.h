#pragma once
// The start-up: the splash's load (locale, versions, folders), the main window's load
// (every table and long-lived object in its fixed order) and the splash's reopening of
// the restored session's tiles and group windows.

#include <QString>
#include <cstdint>

namespace shell {

// The splash's load. AppFolder becomes the current folder and ProgramFolder (the
// executable's folder unless already set) the new current folder; the working folders are
// created under AppFolder and cleared of left temporaries. False, after a message, when a
// folder cannot be created.
bool SplashLoad();

enum class LoadResult {
  Loaded,
  BridgeFailed,        // fatal, after its message
  TcpFailed,           // fatal, after "Wrong TCP initialization!"
  SystemDataMissing,   // InitFailed -1, after "File not found. Please reinstall the sw"
};

// The main window's load, run once with the main window's hooks installed (menus,
// captions, timers). A result other than Loaded ends the program.
LoadResult MainWindowLoad();

// The splash's last steps after a load: the tiles of the restored devices (every group
// counting as free meanwhile), then the window of each group in use.
void ReopenSessionWindows();

// The language index file's value (AppFolder/tmpLangPrj.tmp, one little-endian Int16);
// a missing file is created empty and reads 0.
std::int16_t ReadLanguageIndexFile();
// Writes LanguageIndex there; the exit's part when no session writer is installed.
void WriteLanguageIndexFile();

// The search ranges from the settings DRAVIK_SEARCH_RANGE ("A.B.C.D-A.B.C.D", last octets
// 1..254) and DRAVIK_SEARCH_IDS ("FIRST-LAST", 1..32), over the start-up values; a
// malformed setting keeps them (with a warning naming the variable).
void ApplySearchRangeSettings();

// The working folders the splash creates, in their order.
QStringList WorkingFolders();
// The splash's last step: the temporaries that writes killed on their way left in
// AppFolder and the working folders this program writes (not the lab's) are removed.
void RemoveLeftTemporaries();

}  // namespace shell
