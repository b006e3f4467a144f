/*
 * switches.cpp: the engine's switches and small fixed services.
 *
 *   Switches         SetPostalDicSts, GetPostalDicSts, SetWinCallSts, GetWinCallSts
 *   Ruby markers     setRubyInfo
 *   Any-font stubs   AnyFontRecogInit, AnyFontRecogQuit
 */
#include "engine_state.h"
#include "enomen.h"

namespace {

// The ruby marker texts in Shift_JIS: musical note, and the double angle quotes.
constexpr char kStartMark[] = "\x81\xF4";
constexpr char kOpenMark[] = "\x81\xE1";
constexpr char kCloseMark[] = "\x81\xE2";

// Stores a 0/1 switch value. Return: 0 stored; -1 any other value, nothing changed.
int setSwitch(int &target, unsigned int value) {
    if (value > 1) return ENG_ERR_SWITCH;
    target = static_cast<int>(value);
    return 0;
}

}  // namespace

/*
 * SetPostalDicSts
 *   in: value, 0 or 1
 *   Return: 0 stored; -1 any other value (the switch keeps its value)
 */
int SetPostalDicSts(unsigned int value) {
    return setSwitch(eng::frame.postalDicSts, value);
}

/* GetPostalDicSts: the postal-dictionary switch (0 until set). */
int GetPostalDicSts(void) {
    return eng::frame.postalDicSts;
}

/*
 * SetWinCallSts
 *   in: value, 0 or 1
 *   Return: 0 stored; -1 any other value (the switch keeps its value)
 */
int SetWinCallSts(unsigned int value) {
    return setSwitch(eng::frame.winCallSts, value);
}

/* GetWinCallSts: the caller-status switch (1 until set). */
int GetWinCallSts(void) {
    return eng::frame.winCallSts;
}

/*
 * setRubyInfo
 *   out: markers, whose three members receive the fixed texts "♪", "≪" and "≫"
 * Notes:
 *   1. The texts are static; the caller must not change or release them. Null is ignored.
 */
void setRubyInfo(RubyInfo *markers) {
    if (markers == nullptr) return;
    markers->startMark = kStartMark;
    markers->openMark = kOpenMark;
    markers->closeMark = kCloseMark;
}

/* AnyFontRecogInit: nothing to start. Return: 0 */
int AnyFontRecogInit(void) {
    return 0;
}

/* AnyFontRecogQuit: nothing to stop. */
void AnyFontRecogQuit(void) {}
