/*
 * Shared steps for commands on the list: save its cursor, prompt or show progress, then bring back
 * the menu line and list window.
 */
#include "commands/common.h"

#include "commands/logging.h"
#include "commands/menus.h"
#include "console/console.h"
#include "kav.h"
#include "screen/screen.h"
#include "shell/keys.h"

namespace kav {

namespace {

constexpr int kListTop = 6, kListBottom = 24;
constexpr uint64_t kShowEveryMs = 100;

}  // namespace

void RememberCursor(Kav& k) {
    const TextScreen& s = k.host.screen;
    // In any other window the cursor is not the list's, so the saved position is left alone.
    if (s.WinTop() == kListTop && s.WinBottom() == kListBottom && s.WinLeft() == 1 &&
        s.WinRight() == kScreenCols)
        SaveListCursor(k);
}

bool AskToContinue(Kav& k, std::string_view question) {
    ShowPrompt(k, question);
    uint8_t key = UpperKey(ReadKeyCode(k.host, key::Esc));
    BackToList(k);
    // Any key but Y counts as no.
    return key == 'Y';
}

void BackToList(Kav& k) {
    ShowMenuLine(k);
    ListWindow(k);
}

void RepaintList(Kav& k) {
    ListWindow(k);
    PaintList(k, true, true);
}

void RefuseFullLog(Kav& k) {
    ShowPrompt(k, kLogFullText);
    Beep(k.host);
    ListWindow(k);
}

ProgressDots::ProgressDots(Kav& k) : k_(k), lastShown_(k.host.Millis()) {}

void ProgressDots::operator()() {
    k_.host.screen.Write('.');
    uint64_t now = k_.host.Millis();
    // Dots written 40, 80 and 120 ms after construction are presented together at 120.
    if (now - lastShown_ >= kShowEveryMs) {
        k_.host.Present();
        lastShown_ = now;
    }
}

}  // namespace kav
