// Console toolkit state: the colour mode and the saved list cursor.
#pragma once

namespace kav {

struct ConsoleState {
    bool colour = false;
    int savedCol = 1;   // 1..80
    int savedRow = 1;   // 1..19, inside the list window
};

}  // namespace kav
