// The console toolkit: screen regions, colour roles, the prompt line and one-key
// questions, the field editor and numeric entry, the file error report.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/textscreen.h"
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

// The field editor's messages, each shown for a refused key.
extern const std::string_view kFieldMessages[5];

// Where a field's message goes (window coordinates): right of the field from column
// (column + width + 6) when it fits there; else ending at the window's right edge if that
// leaves two blanks after "]"; else on a blank stretch of the row below the field or the
// one above (whose cells are put back afterwards); else cut to what fits right of it.
struct MessageSpot {
    int x = 0, y = 0;
    int length = 0;          // the characters written (less than the message when cut)
    bool fieldRow = true;    // on the field's row, in the space right of the field
};
MessageSpot PlaceFieldMessage(const TextScreen& s, int column, int fieldRow, int width, int length);

struct NumberAnswer {
    int value = 0;
    bool accepted = true;
    bool empty = true;
};
NumberAnswer AskNumber(Kav& k, int column, int row, std::string_view label);

std::string UpperText(std::string_view text);

// Texts shortened to fit width columns. A path keeps its end, where the file's own name
// stands: "/home/.../logs/LOG01.DAT". A line with a reason at its end is shortened in its
// path (a name that ends it) first, then cut: FitLine("Snapshot not saved: ", reason).
std::string ShortenPath(std::string_view path, int width);
std::string FitText(std::string_view text, int width);
std::string FitLine(std::string_view lead, std::string_view reason, int width);

// The file error report. Returns the key pressed (a-z upper-cased), or 0 when code is 0.
// The file is named on the line below the error: the one given, or else the file of the
// host's last file operation.
const char* FileErrorMessage(int code);
uint8_t ReportFileError(Kav& k, int code, bool cancelAllowed, std::string_view file = {});

// The retry convention for opens and creates: try until success or Esc at the report.
// Returns the last result code (0 on success).
// With file, the report names it (for what is not a file of the host, the printer).
template <class Op>
int RetryFileOp(Kav& k, std::string_view file, Op op) {
    for (;;) {
        int code = op();
        if (code == 0) return 0;
        if (ReportFileError(k, code, true, file) == key::Esc) return code;
    }
}
template <class Op>
int RetryFileOp(Kav& k, Op op) {
    return RetryFileOp(k, std::string_view{}, op);
}

}  // namespace kav
