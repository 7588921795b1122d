#pragma once
// How long a run takes on the wire, worked out rather than measured: what the
// controller sends and waits for (a dry run's record), played against the
// unit as the virtual unit models it. The line carries 10 bits a byte at
// 9600 baud both ways; the unit acknowledges a command on arrival, carries
// out one command a video field, at the first field boundary after it has
// arrived, and then completes it. The address set and the interface clear are
// answered at once; the clear drops the commands still waiting, which then
// never complete.

#include <QByteArray>

#include <vector>

namespace show {

inline constexpr double kByteSeconds = 10.0 / 9600.0;   // 1.04 ms
inline constexpr double kFieldSeconds = 1001.0 / 60000.0; // 16.68 ms, a 59.94 Hz field
// The unit's own level run (a level packet with a duration byte d) lasts 15
// fields a step of d, as the virtual unit assumes: byte 2 is half a second.
inline constexpr int kFieldsPerDurationStep = 15;

// What the controller does on the line.
struct LineAction {
    enum class Kind {
        send,  // a whole packet goes to the line
        wait,  // until `bytes` more reply bytes have arrived
        drain, // what has arrived so far is thrown away
    };
    Kind kind = Kind::send;
    QByteArray packet;
    int bytes = 0;

    bool operator==(const LineAction &) const = default;
};
using LineRecord = std::vector<LineAction>;

struct WireRun {
    double controller_s = 0; // from the first byte sent to the end of the last action
    double unit_s = 0;       // ... to the end of what the unit shows: its last command, or its own level run
    double answers_s = 0;    // ... to the unit's last answer, all answers come in
    int answer_bytes = 0;    // how many bytes the unit answers in all
    int most_outstanding = 0; // commands taken in and not yet carried out, at most
    // For each action of the record, when the unit carried out the packet it
    // sent (-1: cleared before it ran, or no packet).
    std::vector<double> carried_out;
};

// One run with the unit's field boundaries `phase` (0 to 1) of a field after
// the first byte, the controller taking `overhead_s` after each wait before
// it acts.
WireRun model_run(const LineRecord &record, double phase, double overhead_s = 0);

// Where the field boundaries fall is not known beforehand: the middle of the
// shortest and the longest run over the phases of a field, and how far
// either lies from it.
struct ExpectedRun {
    WireRun middle;
    double spread_s = 0;
};
ExpectedRun expected_run(const LineRecord &record, double overhead_s = 0);

} // namespace show
