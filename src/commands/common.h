// Small screen habits the log commands share: the saved list cursor, the "Type "y" to
// continue" questions, the progress dots and the repaint of the list.
#pragma once
#include <cstdint>
#include <string_view>

namespace kav {

struct Kav;

// Keeps the list cursor as the saved list cursor, when the list window is the current
// window (otherwise the saved cursor already is the list's).
void RememberCursor(Kav& k);

// Shows the question on the prompt line and reads one key; then the current menu line
// comes back and the cursor returns to the list. True only for y or Y.
bool AskToContinue(Kav& k, std::string_view question);

// Back from the prompt line: the current menu line, the list window and its cursor.
void BackToList(Kav& k);

// The list window with its cursor, and the whole list painted with the cursor line.
void RepaintList(Kav& k);

// The refusal when the log has no room for another record: a beep and the reason on the
// prompt line.
void RefuseFullLog(Kav& k);

// One "." of progress. The screen is shown now and then, not at every dot, so that a
// long run is not slowed down by the terminal.
class ProgressDots {
public:
    explicit ProgressDots(Kav& k);
    void operator()();

private:
    Kav& k_;
    uint64_t lastShown_;
};

}  // namespace kav
