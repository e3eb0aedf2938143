# SUMMARY.CMD - the help text of KAV's H command, one help line per line.
# Column 1: blank or 3 = shown for every receiver, 1 = NRD-535 only,
# 2 = NRD-525 with a KIWA MAP unit, any other character (as here) = never.
# Columns 2-71: the text.  From column 73: the section tags RADIO, DB and
# MARK; a dash there keeps a line out of the help screens but it is still
# printed.  Blank-code lines saying reserved are shown but not printed.
3KAV 5.9 command summary                                                -
3Keys: CTL- is the Ctrl key, ALT- the Alt key; letters in either case   -
 === General ===                                                        RADIO DB MARK
 H           Help: A(ll, R(adio, D(atabase, M(ark cmds, P(rint, Q(uit   RADIO DB MARK
 /           Next command menu line on the top row                      RADIO DB MARK
 Q           Quit: log, settings and receiver state are saved           RADIO DB MARK
 @           reserved key: does nothing
 === Moving through the log ===                                         DB MARK
 Up, Down    Cursor one line up or down; the list scrolls at the edge   DB MARK
 PgUp, PgDn  One screen back or forward                                 DB MARK
 CTL-PgUp/Dn Ten screens back or forward                                DB MARK
 Home, End   First entry; last entry alone on the top line              DB MARK
 Left, Right Cursor one column; past the edge the page changes          DB
 Tab         Cursor to the next column; past the last, the next page    DB
 Shift-Tab   Cursor to the previous column of the page                  DB
 P           Next page (column layout): times, comment, settings        DB
 ALT-P       Previous page (CTL-Y does the same)                        DB
 X           eXchange: whole list or marked entries only                DB MARK
 Z           Zulu: swap display filter and alternate filter             DB
 * or 8      List to the entry nearest the receiver's frequency         DB RADIO
 A           Alternate: to the inactive log, carrying the cursor entry  DB
 === Log entries ===                                                    DB
 L           Log the receiver's setting as a new entry, then edit it    DB RADIO
 E           Edit the field under the cursor; Tab, Shift-Tab: move on   DB
 E: keys     Ins insert, Del, BackSpace, Home, End, Esc undo, Enter     DB
 E: CTL-S    In ID, Location or Comment: pick a line of TEMPLATE.TXT    DB
 C           Confirm: today's date, time now, receiver settings (y)     DB RADIO
 D           Delete the entry under the cursor (asks y)                 DB
 N           uNdelete: the last deleted entry comes back at the cursor  DB
 W           Write the entry carried from the other log at the cursor   DB
 S           Sort: primary and secondary field D, T, F, I, L, C, M      DB
 CTL-S       Search: N(ext or M(ark all; field tests joined by And, Or  DB MARK
 CTL-A       Search again with the last class and conditions            DB MARK
 J           Journal: logs, import, export, print, write and move       DB
 === Marks and ID tags ===                                              MARK
 Enter       Mark the line under the cursor (CTL-M)                     MARK
 CTL-L       Unmark the line under the cursor                           MARK
 M           Mark range: first M sets one end, the second M the other   MARK
 CTL-R       Unmark range, the same way as M                            MARK
 U           Unmark all entries                                         MARK
 CTL-D       Delete all marked entries (asks y)                         MARK DB
 ALT-I       ID tag * on or off (also CTL-W, CTL-P, ALT-Q)              MARK
 ALT-K       Clear all ID tags (asks y; % does the same)                MARK
 CTL-C       Copy tags to marks: mark every entry with an ID tag        MARK
 === Receiver ===                                                       RADIO
 T or 5      Tune the receiver to the entry under the cursor            RADIO
 F           Enter a frequency in kHz and tune to it                    RADIO
 ALT-L or &  Back to the setting before the last T, F or ALT-L          RADIO
 F1 - F7     Mode RTTY, CW, USB, LSB, AM, FM, FAX                       RADIO
1F8, F9      Mode ECSSu, ECSSl                                          RADIO
 CTL-F1 - F4 Bandwidth NARR, INTER, WIDE, AUX                           RADIO
 . or >      Next mode                                                  RADIO
 , or <      Previous mode                                              RADIO
 ] and [     Next and previous bandwidth                                RADIO
 ALT-A       AGC FAST and SLOW in turn                                  RADIO
 ALT-= ALT-- Fine tuning 0.05 kHz up or down                            RADIO
 ! or ALT-F  Sideband to ECSS and back (NRD-525: USB/LSB to AM, back)   RADIO
1|           BWC: Up and Down adjust bandwidth control (INTER, WIDE)    RADIO
1\           PBS: Up and Down adjust the passband shift                 RADIO
1R           S-meteR bar on or off                                      RADIO
1ALT-D       Decimal readout: frequency to 10 Hz                        RADIO
1CTL-J       Jack: receiver setting O on or off (O1, O0)                RADIO
1CTL-N       Nap: receiver setting T on or off (T0, T1)                 RADIO
2K           Kiwa: KIWA MAP reception on or off                         RADIO
 0 or ALT-B  Bank: switch between the two radios                        RADIO
 2 or ALT-M  Move the current setting to the other radio                RADIO
 V           moVe: marked entries to memory channels from a channel     RADIO MARK
1V: 999      Channel 999 clears all memory channels                     RADIO
1ALT-U       Upload memory channels into the log (CTL-V too)            RADIO DB
 === Stepping and scanning ===                                          RADIO
 + or =      One step up in the +/- mode                                RADIO
 - or ALT-X  One step down in the +/- mode                              RADIO
 I           Inc mode: choose the +/- mode                              RADIO
 I: F(req    +/- step the frequency by the increment                    RADIO
1I: N(ext    +/- search up or down until a signal passes the threshold  RADIO
1I: M(ark    +/- tune the marked entries, stop at the first signal      RADIO MARK
1I: S(can    +/- scan the marked entries, hold on every signal          RADIO MARK
 I: T(imer)  +/- tune each marked entry for the time delay, until a key RADIO MARK
 CTL-T       Threshold (time delay in T(imer) or on NRD-525): Up, Down  RADIO
 Scan keys   While scanning: + or - turns round, other keys stop        RADIO
 === Overall settings (O) ===                                           RADIO DB
 O           Overall settings; the letters below change them            RADIO DB
1O: T        Tune rate 1, 10, 100 Hz                                    RADIO
1O: F        Filter bypassed yes or no                                  RADIO
1O: O        bfO offset in Hz, -5000 to 5000                            RADIO
1O: B        ssB display shift yes or no                                RADIO
 O: I        Increment for the + and - commands in kHz                  RADIO
 O: D        Display: A(ll, H(ighlight active, O(nly active stations    DB
 O: A        Automatic Frequency Tracking: list follows the receiver    RADIO DB
 O: R        Radio delay allowance in ms after receiver commands        RADIO
1O: M        Measure scan statistics yes or no                          RADIO DB
1O: P        save Pbs/bwc values in db: Never ... Always                RADIO DB
1O: S        Scan statistics: C(lear, S(ample interval, T(ime start     RADIO DB
 O: L        Log/confirm tags entry yes or no                           DB MARK
 O: C        Configuration: port, receiver, GMT hour, printer codes     RADIO
 === Journal (J) ===                                                    DB
 J: S or Q   Select the log to work on; Enter keeps the active log      DB
 J: C        Create a new log                                           DB
 J: D        Delete a log and its files (asks y)                        DB
 J: R        Rename a log                                               DB
 J: E        Export the listed entries to an ASCII file (.log)          DB
 J: I        Import: A(scii, O(ld TRS SWSKED.DBF, N(ew TRS SW_UPD.DBF   DB
 J: P        Print the listed entries, with a page header text          DB
 J: W        Write marked entries to another log                        DB MARK
 J: M        Move marked entries to another log                         DB MARK
 J: /        Other journal menu page                                    DB
1=== Graphics (G) ===                                                   RADIO
1G           Graphics: C(lear, T(ime plot, S(pectral plot, Q(uit        RADIO
1G: T        Time plot: S-meter against GMT time; any key stops         RADIO
1G: S        Spectral plot: start, stop, step (0 = auto sweep) ...      RADIO
1S: CTL-S    In the starting frequency: pick a band from BAND.TXT       RADIO
1S: A C R    While sweeping: A(verage, C(lear screen, R(eset average    RADIO
1S: F        Find: a cursor on the plot that tunes the receiver         RADIO
1S: Q        Quit the plot; the receiver gets its settings back         RADIO
1F: arrows   Left, Right: one column; Shift-Tab, Tab: 25 columns        RADIO
1F: N, P     Next or previous signal peak                               RADIO
1F: F        Enter a frequency to set                                   RADIO
1F: + -      Step by the +/- increment                                  RADIO
1F: keys     Mode, bandwidth and AGC keys as on the log screen          RADIO
1F: C H Q    C(ontinue sweep, H(istory, Q(uit plot                      RADIO
1F: L * 8    To the log screen (* 8: list to frequency); G returns      RADIO DB
1H: S G + -  History: S(top or start, G(rid, + - direction, Q(uit       RADIO
1F12         Save the graphics screen as KAV0001.PNG, KAV0002.PNG ...   RADIO
 F10, F11    reserved: no command on the log screen, nor ALT-F1, F2
