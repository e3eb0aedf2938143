// The command menu lines on the prompt line, stepped through with "/".
#pragma once
#include <string>

namespace kav {

struct Kav;
struct ReceiverTraits;

// The text of menu line index for a receiver and KIWA MAP unit; empty when the receiver
// has no such line. The int forms take a JRC type code (525, 535).
std::string MenuLineText(const ReceiverTraits& t, bool kiwa, int index);
int MenuLineCount(const ReceiverTraits& t);   // 8 on an NRD-525, 9 on an NRD-535
std::string MenuLineText(int type, bool kiwa, int index);
int MenuLineCount(int type);

void ShowMenuLine(Kav& k);
void NextMenu(Kav& k);            // /

}  // namespace kav
