// Random motions: the pattern at a fixed level while its centre jumps to
// random places, holding each for a few steps; 40 steps, then back to the
// centre and the unit's own transition to LINE B.
#include "motion/routines.hpp"
#include "motion/steps.hpp"
#include "platform/random.hpp"
#include "serial/command_text.hpp"
#include "unit/operations.hpp"

#include <cmath>

namespace motion {
namespace {

constexpr std::int16_t kSteps = 40;
constexpr std::int16_t kClosingDuration = 2;

// Int(126 r) - 63: a place in -63..62.
std::int16_t random_place()
{
    return std::int16_t(std::floor(126 * platform::uniform_random()) - 63);
}

} // namespace

void wipe_random(std::int16_t p, std::int16_t s, std::int16_t h)
{
    std::int16_t step = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;

    unit::select_pattern(p);
    unit::set_modifier(1);
    for (;;) {
        std::int16_t count = reply_bytes;
        ++step;
        if (step % h == 0) {
            x = random_place();
            y = random_place();
        }
        if (step == kSteps) {
            unit::set_position(0, 0);
            serial::read_reply(reply_bytes);
            break;
        }
        unit::set_position(x, y); // also when the place has not changed
        count += reply_bytes;
        unit::set_level(std::int16_t(255 - s));
        if (serial::stop_flag == 1)
            break;
        serial::read_reply(count);
    }
    unit::send_transition(kClosingDuration);
}

} // namespace motion
