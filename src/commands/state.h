// Process-wide state of the log commands: the search criteria and the next memory
// channel. (The two mark range memories live with the marks in the log database, which
// resets them whenever a log's marks are loaded.)
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace kav {

// Field codes of a search condition, in the order the search dialog numbers them.
enum class SearchField : uint8_t { Date = 0, Time, Frequency, Id, Location, Comment, Mode };

struct SearchCondition {
    std::string text;        // upper case, at most 8 characters, no trailing blanks
    SearchField field = SearchField::Id;
    bool orAfter = false;    // an "or" follows: this condition ends an and-group
};

struct SearchState {
    char searchClass = 'N';                  // N next, M mark all, Q nothing
    std::vector<SearchCondition> conditions; // in the order they were entered
};

struct CommandsState {
    SearchState search;
    // Where V starts when the listener just presses Enter; 2000 (no channel) at start.
    int nextChannel = 2000;
};

}  // namespace kav
