// The folders the program works in: the listener's data folder (made when it does not
// exist yet) and the folders where the files shipped with the program are looked up.
#pragma once
#include <string>
#include <vector>

namespace kav {

// Makes sure dir is a folder the program can write in, creating it (and its parents)
// when it does not exist; *created tells whether it was made now. On failure returns
// false with the reason in *error (the folder is named there).
bool PrepareDataFolder(const std::string& dir, bool* created, std::string* error);

// Where the shipped files (SUMMARY.CMD, TEMPLATE.TXT, BAND.TXT, KAV.DOC, SAMPLE.log) are
// looked for when the data folder has no copy of its own, in this order: the folder
// named by KAV_DATA_DIR, share/kav beside the folder of the program (an install under
// any prefix), and the source tree's data/ when the program runs from its build folder.
// Folders that do not exist are left out; a KAV_DATA_DIR that is not a folder is left
// out with a warning in *warning.
std::vector<std::string> ShippedFileFolders(std::string* warning);

}  // namespace kav
