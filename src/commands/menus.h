// The command menu lines on the prompt line, stepped through with "/".
#pragma once
#include <string>

namespace kav {

struct Kav;

// The text of menu line index for a receiver type (525, 535) and KIWA MAP unit; empty
// when the type has no such line.
std::string MenuLineText(int type, bool kiwa, int index);
int MenuLineCount(int type);      // 8 on an NRD-525, 9 on an NRD-535

void ShowMenuLine(Kav& k);
void NextMenu(Kav& k);            // /

}  // namespace kav
