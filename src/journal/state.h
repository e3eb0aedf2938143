// The journal's own state: the menu page and the list cursor it puts back when it closes.
#pragma once

namespace kav {

struct JournalState {
    int menuPage = 1;   // 1 or 2; back to 1 each time the journal opens
    // The list cursor (column, row of the list window) remembered when the journal
    // opened and restored when it closes. An import that makes its log the active log
    // sets the row to 1, so that the log is shown from its first line.
    int listCol = 1;
    int listRow = 1;
};

}  // namespace kav
