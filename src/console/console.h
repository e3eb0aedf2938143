// The console toolkit: screen regions, colour roles, the prompt line and one-key
// questions, the field editor and numeric entry, the file error report.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "shell/keys.h"

namespace kav {

struct Kav;

enum class Layer { Fg, Bg };

// Colour roles 1..17 in colour or monochrome mode.
void SetColour(Kav& k, int role, Layer layer);
// The console colour a role gives (-1: the request changes nothing).
int RoleColour(bool colour, int role, Layer layer);

// Regions: top window rows 1-5, list window rows 6-24, bottom line row 25.
void TopWindow(Kav& k);
void ListWindow(Kav& k);      // also puts the cursor back at the saved list cursor
void BottomLine(Kav& k);
void SaveListCursor(Kav& k);

void ShowPrompt(Kav& k, std::string_view text);
uint8_t AskKey(Kav& k, std::string_view text, bool alarm = false, int number = 0);
void ClearLine(Kav& k);
void ClearToEnd(Kav& k);
void ClearScreen(Kav& k);
void ChooseColours(Kav& k);

// Field editor: "[" at column of screen row (row + 1); returns accepted (false on Esc).
bool EditField(Kav& k, int column, int row, int width, bool numeric, std::string& text);

struct NumberAnswer {
    int value = 0;
    bool accepted = true;
    bool empty = true;
};
NumberAnswer AskNumber(Kav& k, int column, int row, std::string_view label);

std::string UpperText(std::string_view text);

// The file error report. Returns the key pressed (a-z upper-cased), or 0 when code is 0.
const char* FileErrorMessage(int code);
uint8_t ReportFileError(Kav& k, int code, bool cancelAllowed);

// The retry convention for opens and creates: try until success or Esc at the report.
// Returns the last result code (0 on success).
template <class Op>
int RetryFileOp(Kav& k, Op op) {
    for (;;) {
        int code = op();
        if (code == 0) return 0;
        if (ReportFileError(k, code, true) == key::Esc) return code;
    }
}

}  // namespace kav
