#include "commands/menus.h"

#include "commands_help_fixture.h"
#include "console/console.h"

namespace kav {
namespace {

TEST(MenuLines, ByReceiverType) {
    EXPECT_EQ(MenuLineCount(525), 8);
    EXPECT_EQ(MenuLineCount(535), 9);
    EXPECT_EQ(MenuLineText(525, true, 0),
              "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, K(iwa, Q(uit [/]");
    EXPECT_EQ(MenuLineText(525, false, 0),
              "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, Q(uit [/]");
    EXPECT_EQ(MenuLineText(535, true, 0),
              "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, s-meteR, Q(uit [/]");
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(MenuLineText(525, false, i), MenuLineText(535, false, i));
    EXPECT_EQ(MenuLineText(525, false, 6),
              "KAV5.9: F1=RTTY, F2=CW, F3=USB, F4=LSB, F5=AM, F6=FM, F7=FAX [/]");
    EXPECT_EQ(MenuLineText(535, false, 7),
              "KAV5.9: F1=RTTY,F2=CW,F3=USB,F4=LSB,F5=AM,F6=FM,F7=FAX,F8=Eu,F9=El [/]");
    EXPECT_EQ(MenuLineText(535, false, 6), "KAV5.9: CTL-J(ack, CTL-N(ap, Alt-U(pload [/]");
    EXPECT_EQ(MenuLineText(525, false, 7), MenuLineText(535, false, 8));
    EXPECT_EQ(MenuLineText(525, false, 8), "");
    EXPECT_EQ(MenuLineText(535, false, 9), "");
    EXPECT_EQ(MenuLineText(535, false, -1), "");
}

// A rig without the NRD-535's own settings, second receiver, memory or ECSS modes: its
// menu lines leave out the keys it has no use for, and a line left empty goes.
TEST(MenuLines, ARigListsOnlyWhatApplies) {
    ReceiverTraits rig = TraitsFor(535);
    rig.receiverSettings = rig.channelRead = rig.channelWrite = rig.secondReceiver = false;
    rig.highestMode = 6;
    EXPECT_EQ(MenuLineCount(rig), 8);
    EXPECT_EQ(MenuLineText(rig, false, 0), MenuLineText(535, false, 0));
    EXPECT_EQ(MenuLineText(rig, false, 3),
              "KAV5.9: O(verall, CTL-S(earch, CTL-A(gain, CTL-T(hreshold, I(nc mode [/]");
    EXPECT_EQ(MenuLineText(rig, false, 4), "KAV5.9: ALT-P(age, ALT-A(gc, ALT-I(d, ALT-K(lear [/]");
    EXPECT_EQ(MenuLineText(rig, false, 6), "KAV5.9: F1=RTTY,F2=CW,F3=USB,F4=LSB,F5=AM,F6=FM,F7=FAX [/]");
    EXPECT_EQ(MenuLineText(rig, false, 7), MenuLineText(535, false, 8));
    // Memory it can read back keeps Alt-U on the line of its own.
    rig.channelRead = true;
    EXPECT_EQ(MenuLineCount(rig), 9);
    EXPECT_EQ(MenuLineText(rig, false, 6), "KAV5.9: Alt-U(pload [/]");
    // Without an S-meter the first line has no s-meteR.
    rig.sMeter = false;
    EXPECT_EQ(MenuLineText(rig, false, 0),
              "KAV5.9: L(og, C(onfirm, S(ort, E(dit, T(une, P(age, H(elp, Q(uit [/]");
}

TEST_F(HelpTest, SlashStepsRoundTheMenus) {
    for (int type : {525, 535}) {
        SCOPED_TRACE(type);
        Receiver(type);
        k->screen.menuIndex = 0;
        ShowMenuLine(*k);
        const std::string first = Row(1);
        EXPECT_EQ(first, MenuLineText(type, false, 0));
        for (int i = 1; i < MenuLineCount(type); ++i) {
            NextMenu(*k);
            EXPECT_EQ(Row(1), MenuLineText(type, false, i));
        }
        NextMenu(*k);   // eight presses on an NRD-525, nine on an NRD-535
        EXPECT_EQ(Row(1), first);
        EXPECT_EQ(k->screen.menuIndex, 0);
    }
}

TEST_F(HelpTest, MenuLineLooks) {
    k->console.colour = true;
    k->console.savedCol = 7;
    k->console.savedRow = 3;
    NextMenu(*k);
    // Prompt colours: role 12 (green) on role 5 (black).
    const Cell& c = host->screen.At(1, 1);
    EXPECT_EQ(c.fg, 2);
    EXPECT_EQ(c.bg, 0);
    // Back in the list window at the saved list cursor.
    EXPECT_EQ(host->screen.WinTop(), 6);
    EXPECT_EQ(host->screen.AbsCursorX(), 7);
    EXPECT_EQ(host->screen.AbsCursorY(), 8);
}

TEST_F(HelpTest, IndexLeftFromTheOtherReceiver) {
    Receiver(525);
    k->screen.menuIndex = 8;   // the NRD-535's last line, then a switch to the NRD-525
    NextMenu(*k);
    EXPECT_EQ(k->screen.menuIndex, 0);
    EXPECT_EQ(Row(1), MenuLineText(525, false, 0));
}

}  // namespace
}  // namespace kav
