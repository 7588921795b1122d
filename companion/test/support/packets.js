'use strict'
// What the unit should receive, written out from the VISCA packet formats
// (as tests/support/packets.cpp does for the C++ tests), as the unit's log
// shows packets: spaced upper-case hex.

const hex = (...bytes) => bytes.map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' ')

const packet = {
	input: (line, source) => hex(0x81, 0x01, 0x03, 0x11, 0x01, line, source, line, source, 0xff),
	end_of_wipe: () => hex(0x81, 0x01, 0x03, 0x22, 0x02, 0x00, 0xff),
	pattern: (high, low) => hex(0x81, 0x01, 0x03, 0x23, 0x02, 0x01, high, low, 0xff),
	level: (level) => hex(0x81, 0x01, 0x03, 0x21, 0x02, 0x11, level >> 4, level & 0xf, 0x00, 0x00, 0xff),
	transition: (duration) => hex(0x81, 0x01, 0x03, 0x21, 0x02, 0x11, 0x00, 0x00, duration, 0x00, 0xff),
	modifier: (flag) => hex(0x81, 0x01, 0x03, 0x23, 0x02, 0x10, flag, 0x00, 0xff),
	centre: (x, y) => hex(0x81, 0x01, 0x03, 0x23, 0x02, 0x1f, x < 0 ? 0x40 | -x : x, y < 0 ? 0x40 | -y : y, 0xff),
	line_setting: (line, value) => hex(0x81, 0x01, 0x03, 0x43, line, value, 0xff),
	code_40: () => hex(0x81, 0x01, 0x03, 0x40, 0x00, 0xff),
	code_00: () => hex(0x81, 0x01, 0x03, 0x00, 0x02, 0xff),
	address_set: () => hex(0x88, 0x30, 0x01, 0xff),
	interface_clear: () => hex(0x81, 0x01, 0x00, 0x01, 0xff),
}

// Both lines, LINE A first, as every input choice sends them.
const inputs = (a, b) => [packet.input(1, a), packet.input(2, b)]

// The 17 packets of the standby sequence with LINE A on source a and LINE B on b.
function standby(a, b) {
	const p = packet
	return [
		...inputs(a, b),
		...inputs(a, b),
		p.code_40(),
		p.code_00(),
		p.address_set(),
		p.interface_clear(),
		p.end_of_wipe(),
		p.level(255),
		p.pattern(0x00, 0x0f),
		p.modifier(0),
		p.centre(0, 0),
		p.end_of_wipe(),
		p.line_setting(1, 0),
		p.line_setting(2, 0),
		p.code_40(),
	]
}

module.exports = { packet, inputs, standby }
