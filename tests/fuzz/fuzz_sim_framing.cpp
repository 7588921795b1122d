// Any byte stream into the virtual unit's framing and decoding: pieces are
// well-formed, decoded values stay in their ranges, and the state it leaves
// is one the unit can hold.
#include "sim/unit_state.hpp"
#include "sim/visca.hpp"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using namespace sim;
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
        if (packet.size() > visca::kMaxPacket || !visca::isHeader(quint8(packet.front()))
            || quint8(packet.back()) != visca::kTerminator)
            std::abort();
        const visca::Command command = visca::decode(packet);
        (void)visca::describe(command);
        (void)visca::replyFor(command);
        now += Time {16'000'000};
        visca::apply(command, state, now, (data[0] & 1) != 0);
        state = state.at(now);
        if (state.level < 0 || state.level > 255 || state.centreX < -63 || state.centreX > 63
            || state.centreY < -63 || state.centreY > 63 || state.inputA < 1 || state.inputA > 3
            || state.inputB < 1 || state.inputB > 3)
            std::abort();
    }
    return 0;
}
