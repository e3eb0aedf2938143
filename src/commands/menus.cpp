// The command menu lines of the prompt line. Together they name every main-screen
// command; "/" steps through them and every command that borrowed the prompt line puts
// the current one back.
#include "commands/menus.h"

#include "console/console.h"
#include "kav.h"

namespace kav {

namespace {

constexpr const char* kMenu525[] = {
    "",   // line 0 depends on the KIWA MAP unit
    "KAV5.9: D(elete, uN(delete, F(req set, J(ournal, A(lternate, W(rite [/]",
    "KAV5.9: M(ark range, CTL-M(ark line, U(nmark, CTL-unmk L(n, CTL-unmk R(ange [/]",
    "KAV5.9: O(verall, CTL-S(earch, CTL-A(gain, CTL-T(hreshold, I(nc mode, moV(e [/]",
    "KAV5.9: ALT-P(age, ALT-A(gc, ALT-I(d, ALT-K(lear, ALT-B(ank, ALT-M(ove [/]",
    "KAV5.9: ALT-L(ast, CTL-C(opy, CTL-D(el marked, Z(ulu, eX(chng [/]",
    "KAV5.9: F1=RTTY, F2=CW, F3=USB, F4=LSB, F5=AM, F6=FM, F7=FAX [/]",
    "KAV5.9: CTL-F1=NARR, CTL-F2=INTER, CTL-F3=WIDE, CTL-F4=AUX [/]",
};

constexpr const char* kMenu535[] = {
    "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, s-meteR, Q(uit [/]",
    "KAV5.9: D(elete, uN(delete, F(req set, J(ournal, A(lternate, W(rite [/]",
    "KAV5.9: M(ark range, CTL-M(ark line, U(nmark, CTL-unmk L(n, CTL-unmk R(ange [/]",
    "KAV5.9: O(verall, CTL-S(earch, CTL-A(gain, CTL-T(hreshold, I(nc mode, moV(e [/]",
    "KAV5.9: ALT-P(age, ALT-A(gc, ALT-I(d, ALT-K(lear, ALT-B(ank, ALT-M(ove [/]",
    "KAV5.9: ALT-D(ecimal, ALT-L(ast, CTL-C(opy, CTL-D(el marked, Z(ulu, eX(chng [/]",
    "KAV5.9: CTL-J(ack, CTL-N(ap, Alt-U(pload [/]",
    "KAV5.9: F1=RTTY,F2=CW,F3=USB,F4=LSB,F5=AM,F6=FM,F7=FAX,F8=Eu,F9=El [/]",
    "KAV5.9: CTL-F1=NARR, CTL-F2=INTER, CTL-F3=WIDE, CTL-F4=AUX [/]",
};

constexpr const char* kFirst525Kiwa =
    "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, K(iwa, Q(uit [/]";
constexpr const char* kFirst525 =
    "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, Q(uit [/]";

}  // namespace

int MenuLineCount(const ReceiverTraits& t) {
    return t.kiwaUnit ? static_cast<int>(std::size(kMenu525)) : static_cast<int>(std::size(kMenu535));
}

std::string MenuLineText(const ReceiverTraits& t, bool kiwa, int index) {
    if (index < 0 || index >= MenuLineCount(t)) return {};
    if (t.kiwaUnit) return index == 0 ? (kiwa ? kFirst525Kiwa : kFirst525) : kMenu525[index];
    return kMenu535[index];
}

std::string MenuLineText(int type, bool kiwa, int index) {
    return MenuLineText(TraitsFor(type), kiwa, index);
}
int MenuLineCount(int type) { return MenuLineCount(TraitsFor(type)); }

void ShowMenuLine(Kav& k) {
    ShowPrompt(k, MenuLineText(*k.link.traits, k.config.kiwa, k.screen.menuIndex));
}

void NextMenu(Kav& k) {
    int& index = k.screen.menuIndex;
    ++index;
    // Also catches an index left over from the other receiver type after a switch.
    if (index >= MenuLineCount(*k.link.traits) || index < 0) index = 0;
    ShowMenuLine(k);
    ListWindow(k);
}

}  // namespace kav
