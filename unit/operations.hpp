#pragma once
// The eleven operations through which the panel and the motions address the
// unit, and the standby sequence built on them. Those marked "waits" end with
// a 6-byte reply wait, which returns at once while the stop flag is 1; the
// others leave the count to their caller.

#include <cstdint>

namespace unit {

void set_line_a(std::int16_t n);      // input 1..3 for LINE A; waits
void set_line_b(std::int16_t n);      // input 1..3 for LINE B; waits
void set_mode_a(std::int16_t m);      // LINE A setting 0..2; waits
void set_mode_b(std::int16_t m);      // LINE B setting 0..2; waits
void select_pattern(std::int16_t n);  // pattern 1..29, or 0 for end of wipe; waits
void set_modifier(std::int16_t flag); // 0 normal, 1 reversed form; waits
void set_level(std::int16_t v);       // clamped to 0..255, taken at once; no wait
void set_position(std::int16_t x, std::int16_t y); // centre, each -63..63; no wait
void send_code_40();                  // waits
void send_code_41(std::int16_t a, std::int16_t b, std::int16_t c); // waits
// Level 0 reached by the unit itself over a time that grows with `duration`
// (the byte itself, not split into nibbles); no wait.
void send_transition(std::int16_t duration);

// The standby sequence's packets after the input selection, in their fixed
// order: code 0x40, code 0x00, the address set and the interface clear, a
// drain of what the unit has answered, then the wipe ended at level 255,
// pattern 15 in its normal form centred, the wipe ended again, both lines at
// setting 0 and code 0x40 once more. Meant for a stop flag of 1, with which
// none of its waits holds it up.
void send_standby();

} // namespace unit
