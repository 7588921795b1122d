// Any byte stream into the virtual unit's framing and decoding, and into the
// whole unit on its own schedule: pieces are well-formed, decoded values stay
// in their ranges, the state is one the unit can hold, and the command buffer
// and the lines stay within their bounds.
#include "sim/engine.hpp"
#include "sim/unit_state.hpp"
#include "sim/visca.hpp"

#include <cstdint>
#include <cstdlib>

namespace {

void check(const sim::UnitState &state)
{
    if (state.level < 0 || state.level > 255 || state.centre_x < -63 || state.centre_x > 63 || state.centre_y < -63
        || state.centre_y > 63 || state.input_a < 1 || state.input_a > 3 || state.input_b < 1 || state.input_b > 3
        || state.address < 1 || state.address > 7)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace sim;
    if (size == 0)
        return 0;
    visca::FrameSplitter splitter;
    UnitState state;
    Time now {};
    for (std::size_t i = 0; i < size; ++i) {
        const auto piece = splitter.push(data[i]);
        if (!piece)
            continue;
        if (piece->kind != visca::FrameSplitter::Kind::Packet)
            continue;
        const QByteArray &packet = piece->bytes;
        if (packet.size() > visca::kMaxPacket || !visca::is_header(quint8(packet.front()))
            || quint8(packet.back()) != visca::kTerminator)
            std::abort();
        const visca::Command command = visca::decode(packet, state.address);
        (void)visca::describe(command);
        (void)visca::reply_for(command, state.address, 1 + int(i % 2));
        now += Time {16'000'000};
        visca::apply(command, state, now, (data[0] & 1) != 0);
        state = state.at(now);
        check(state);
    }

    // The whole unit: the first byte picks the timing and the buffer rule,
    // the rest arrives in slices a millisecond apart.
    const bool strict = data[0] & 4;
    const Timing timing = (data[0] & 2) ? Timing::Unit : Timing::Wire;
    UnitEngine engine(timing, strict);
    Time t {};
    for (std::size_t at = 1; at < size; at += 7) {
        t += Time {1'000'000};
        engine.advance(t);
        engine.receive(t, QByteArrayView(reinterpret_cast<const char *>(data) + at, qsizetype(std::min<std::size_t>(7, size - at))));
        if (engine.outstanding() > (strict ? size_t(visca::kSockets) : kMaxQueuedCommands))
            std::abort();
        (void)engine.takeOutput(t);
    }
    while (const auto next = engine.nextEvent()) {
        engine.advance(*next);
        (void)engine.takeOutput(*next);
        check(engine.state(*next));
    }
    if (!engine.idle() || engine.maxOutstanding() > (strict ? size_t(visca::kSockets) : kMaxQueuedCommands))
        std::abort();
    return 0;
}
