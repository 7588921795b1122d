'use strict'
// What the buttons show of the program: the state last applied, the motion
// names, and when the running cue began, from which its remaining time is
// counted here (the program sends only the cue's expected length).

const kMotions = 22

class Shown {
	constructor() {
		this.state = null // null while the program cannot be reached
		this.catalogue = null // GET /api/catalogue, where the program has it
		this._cueBegan = null // performance.now() when the running cue was first seen
	}

	// Takes `state` unless it is older than the one shown. The first state of
	// a connection always counts: a program started again counts from 0.
	apply(state, fresh) {
		const shown = this.state
		if (!fresh && shown && Number.isInteger(shown.rev) && Number.isInteger(state.rev) && state.rev <= shown.rev)
			return false
		const cue = state.running_cue ?? null
		const before = shown?.running_cue ?? null
		if (!cue) this._cueBegan = null
		else if (!before || before.number !== cue.number) this._cueBegan = performance.now()
		this.state = state
		return true
	}

	forget() {
		this.state = null
		this._cueBegan = null
	}

	motionName(number) {
		const entry = this.catalogue?.motions?.find((m) => m.number === number)
		return typeof entry?.name === 'string' && entry.name ? entry.name : `Motion ${number}`
	}

	motionNames() {
		const names = []
		for (let n = 1; n <= kMotions; n++) names.push({ number: n, name: this.motionName(n) })
		return names
	}

	// Seconds the running cue is expected to go on; null without one.
	cueRemaining() {
		const cue = this.state?.running_cue
		if (!cue || typeof cue.expected_s !== 'number' || this._cueBegan === null) return null
		return Math.max(0, cue.expected_s - (performance.now() - this._cueBegan) / 1000)
	}

	// The module's variables, as Companion shows them.
	variables() {
		const s = this.state
		const text = (value) => (value === undefined || value === null ? '' : String(value))
		const remaining = this.cueRemaining()
		return {
			motion: text(s?.motion),
			motion_name: s ? this.motionName(s.motion) : '',
			line_a: text(s?.line_a),
			line_b: text(s?.line_b),
			port_state: s ? s.port_state : 'no program',
			next: text(s?.next),
			running: s ? (s.running ? 'yes' : 'no') : '',
			rehearsal: s ? (s.rehearsal ? 'on' : 'off') : '',
			cue_number: text(s?.standing_by?.number),
			cue_name: text(s?.standing_by?.name),
			running_cue_number: text(s?.running_cue?.number),
			running_cue_name: text(s?.running_cue?.name),
			cue_remaining: remaining === null ? '' : remaining.toFixed(1),
		}
	}
}

const kVariableNames = {
	motion: 'Motion: number',
	motion_name: 'Motion: name',
	line_a: 'LINE A input',
	line_b: 'LINE B input',
	port_state: 'Port state (open, closed, missing, denied, busy, lost; "no program" when Kinewipe is not reached)',
	next: 'Next step (standby or start)',
	running: 'Running (yes or no)',
	rehearsal: 'Rehearsal (on or off)',
	cue_number: 'Standing-by cue: number',
	cue_name: 'Standing-by cue: name',
	running_cue_number: 'Running cue: number',
	running_cue_name: 'Running cue: name',
	cue_remaining: 'Running cue: expected seconds left',
}

function variable_definitions() {
	return Object.entries(kVariableNames).map(([variableId, name]) => ({ variableId, name }))
}

module.exports = { Shown, variable_definitions, kMotions }
