// The command menu lines of the prompt line. Together they name every main-screen
// command; "/" steps through them and every command that borrowed the prompt line puts
// the current one back.
#include "commands/menus.h"

#include <string_view>
#include <vector>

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

// The menu items that name a key a receiver may lack, and what the key needs. The JRC
// receivers have all they name, so their lines stay as they are.
struct ItemNeed {
    const char* item;
    bool (*has)(const ReceiverTraits&);
};
constexpr ItemNeed kItemNeeds[] = {
    {"s-meteR", [](const ReceiverTraits& t) { return t.sMeter; }},
    {"moV(e", [](const ReceiverTraits& t) { return t.channelWrite; }},
    {"ALT-B(ank", [](const ReceiverTraits& t) { return t.secondReceiver; }},
    {"ALT-M(ove", [](const ReceiverTraits& t) { return t.secondReceiver; }},
    {"CTL-J(ack", [](const ReceiverTraits& t) { return t.receiverSettings; }},
    {"CTL-N(ap", [](const ReceiverTraits& t) { return t.receiverSettings; }},
    {"Alt-U(pload", [](const ReceiverTraits& t) { return t.channelRead; }},
    {"F8=Eu", [](const ReceiverTraits& t) { return t.highestMode >= 8; }},
    {"F9=El", [](const ReceiverTraits& t) { return t.highestMode >= 8; }},
};

bool Applies(const ReceiverTraits& t, std::string_view item) {
    for (const ItemNeed& n : kItemNeeds)
        if (item == n.item) return n.has(t);
    return true;
}

// A line without the items the receiver has no key for; empty when none is left.
std::string ForReceiver(const ReceiverTraits& t, std::string_view line) {
    constexpr std::string_view kHead = "KAV5.9: ", kTail = " [/]";
    std::string_view body = line.substr(kHead.size(), line.size() - kHead.size() - kTail.size());
    const std::string_view separator = body.find(", ") != std::string_view::npos ? ", " : ",";
    std::string kept;
    bool dropped = false;
    while (!body.empty()) {
        const size_t end = body.find(separator);
        const std::string_view item = body.substr(0, end);
        if (Applies(t, item)) {
            if (!kept.empty()) kept += separator;
            kept += item;
        } else {
            dropped = true;
        }
        body = end == std::string_view::npos ? std::string_view() : body.substr(end + separator.size());
    }
    if (!dropped) return std::string(line);
    if (kept.empty()) return {};
    return std::string(kHead) + kept + std::string(kTail);
}

// The receiver's menu lines, in order.
std::vector<std::string> MenuLines(const ReceiverTraits& t, bool kiwa) {
    std::vector<std::string> lines;
    if (t.kiwaUnit) {
        lines.push_back(kiwa ? kFirst525Kiwa : kFirst525);
        for (size_t i = 1; i < std::size(kMenu525); ++i) lines.push_back(ForReceiver(t, kMenu525[i]));
    } else {
        for (const char* line : kMenu535) lines.push_back(ForReceiver(t, line));
    }
    std::erase_if(lines, [](const std::string& l) { return l.empty(); });
    return lines;
}

}  // namespace

int MenuLineCount(const ReceiverTraits& t) { return static_cast<int>(MenuLines(t, false).size()); }

std::string MenuLineText(const ReceiverTraits& t, bool kiwa, int index) {
    const std::vector<std::string> lines = MenuLines(t, kiwa);
    if (index < 0 || index >= static_cast<int>(lines.size())) return {};
    return lines[static_cast<size_t>(index)];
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
