'use strict'
// What the module shows of the states it is given: a state older than the
// one shown is not applied (where states carry "rev"), the first state of a
// connection always is, and the running cue's time left is counted from
// when it was first seen. The program on main sends no rev and no cues yet,
// so these are given here as the contract writes them.

const { test } = require('node:test')
const assert = require('node:assert/strict')
const { Shown } = require('../src/shown')

const state = (fields) => ({ version: '1.4', port_state: 'open', motion: 8, line_a: 1, line_b: 2, running: false, next: 'start', ...fields })

test('states by their revision', () => {
	const cases = [
		// [rev given, fresh, applied]
		[[5, false, true], [4, false, false], [5, false, false], [6, false, true]],
		// a program started again counts from 0; its first state is fresh
		[[9, false, true], [1, true, true], [2, false, true]],
		// a program that sends no rev: every state counts
		[[undefined, false, true], [undefined, false, true]],
		// the first rev after states without one
		[[undefined, false, true], [3, false, true], [2, false, false]],
	]
	for (const sequence of cases) {
		const shown = new Shown()
		let motion = null
		sequence.forEach(([rev, fresh, applied], i) => {
			assert.equal(shown.apply(state({ rev, motion: i + 1 }), fresh), applied, `rev ${rev} in ${JSON.stringify(sequence)}`)
			if (applied) motion = i + 1
			assert.equal(shown.state.motion, motion)
		})
	}
})

test('the running cue\'s time left, counted from when it was first seen', async () => {
	const shown = new Shown()
	const cue = { number: '2', name: 'Open', expected_s: 1.5 }
	assert.equal(shown.variables().cue_remaining, '')
	const before = performance.now()
	shown.apply(state({ running: true, running_cue: cue }), true)
	const applied = performance.now()
	await new Promise((resolve) => setTimeout(resolve, 300))
	// The same cue again does not start the count again.
	shown.apply(state({ running: true, running_cue: cue, line_a: 3 }), false)
	const asked = performance.now()
	const left = shown.cueRemaining()
	const answered = performance.now()
	assert.ok(left <= 1.5 - (asked - applied) / 1000 && left >= 1.5 - (answered - before) / 1000, `${left} s left`)
	assert.equal(shown.variables().running_cue_name, 'Open')

	const next = { number: '3', name: 'Close', expected_s: 0.25 }
	shown.apply(state({ running: true, running_cue: next }), false)
	assert.ok(shown.cueRemaining() > 0.2, 'a new cue counts from its own start')
	await new Promise((resolve) => setTimeout(resolve, 300))
	assert.equal(shown.cueRemaining(), 0, 'never below 0')
	shown.apply(state({ running: false, running_cue: null }), false)
	assert.equal(shown.variables().cue_remaining, '')
})

test('the motion\'s name from the catalogue, else its number', () => {
	const shown = new Shown()
	shown.apply(state({ motion: 3 }), true)
	assert.equal(shown.variables().motion_name, 'Motion 3')
	shown.catalogue = { motions: [{ number: 3, family: 'system', name: 'Three blinds', picture: null }] }
	assert.equal(shown.variables().motion_name, 'Three blinds')
	assert.equal(shown.motionName(4), 'Motion 4')
})
