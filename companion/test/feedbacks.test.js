'use strict'
// Each feedback and variable follows the state the real program pushes.
// The delay is measured from the moment a second client of the event
// stream received the same change, and from the request that caused it;
// the figures are printed at the end.

const { describe, test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const { program_suite } = require('./support/program_suite')

const kLatestMs = 100

describe('feedbacks and variables follow the program', () => {
	const suite = program_suite()
	let rig
	let host
	let observer
	const delays = [] // {name, fromState, fromCause}
	before(async () => {
		;({ rig, host } = suite)
		observer = await rig.observe()
		await host.watch('motion12', 'motion', { motion: 12 })
		await host.watch('lineA3', 'line', { line: 'a', input: 3 })
		await host.watch('lineB1', 'line', { line: 'b', input: 1 })
		await host.watch('nextStart', 'next', { step: 'start' })
		await host.watch('nextStandby', 'next', { step: 'standby' })
		await host.watch('running', 'running')
		await host.watch('lost', 'port_state', { state: 'lost' })
		await host.watch('fault', 'port_state', { state: 'fault' })
		await host.watch('rehearsal', 'rehearsal')
		await host.watch('standingBy', 'standing_by', { number: '' })
	})
	after(() => {
		observer?.socket.terminate()
		if (delays.length) {
			const table = delays.map(
				(d) => `  ${d.name}: ${d.fromState.toFixed(1)} ms after the state` + (d.fromCause === undefined ? '' : `, ${d.fromCause.toFixed(1)} ms after the cause`),
			)
			console.log(`feedback delays (a second stream client as the reference):\n${table.join('\n')}`)
		}
	})

	// Makes `cause` happen, then waits for `feedback` to become `value`; the
	// program's own stream must show `changed` first.
	async function measure(name, cause, changed, feedback, value) {
		assert.notEqual(host.feedback(feedback), value, `${feedback} before`)
		const caused = performance.now()
		await cause()
		const shown = await host.until(() => host.feedback(feedback) === value, `${feedback} = ${value}`)
		const sent = await observer.first(caused, changed, name)
		const at = host.feedbacks.get(feedback).at
		delays.push({ name, fromState: at - sent, fromCause: at - caused })
		assert.ok(at - sent < kLatestMs, `${name}: ${(at - sent).toFixed(1)} ms after the program sent it`)
		return shown
	}

	const post = (route) => () => rig.request('POST', route)
	const cases = [
		['the chosen motion', post('/api/motion/12'), (s) => s.motion === 12, 'motion12', true, { motion: '12' }],
		['LINE A input', post('/api/line/a/3'), (s) => s.line_a === 3, 'lineA3', true, { line_a: '3' }],
		['LINE B input', post('/api/line/b/1'), (s) => s.line_b === 1, 'lineB1', true, { line_b: '1' }],
		['the next step after standby', post('/api/standby'), (s) => s.next === 'start', 'nextStart', true, { next: 'start' }],
		['another motion', post('/api/motion/3'), (s) => s.motion === 3, 'motion12', false, { motion: '3' }],
	]
	for (const [name, cause, changed, feedback, value, variables] of cases)
		test(name, async () => {
			await measure(name, cause, changed, feedback, value)
			for (const [id, shown] of Object.entries(variables)) assert.equal(host.variables.get(id), shown, id)
		})

	test('the motion name: the catalogue\'s, or the number', async () => {
		const catalogue = await rig.request('GET', '/api/catalogue')
		const expected =
			catalogue.status === 200 ? catalogue.body.motions.find((m) => m.number === 3).name : 'Motion 3'
		await host.until(() => host.variables.get('motion_name') === expected, `motion_name ${expected}`)
	})

	test('running, from the start of a run to its end', async () => {
		const began = await measure('running: the run begins', post('/api/start'), (s) => s.running, 'running', true)
		assert.equal(host.variables.get('running'), 'yes')
		await host.until(() => host.feedback('running') === false, 'the end of the run', 10000)
		const ended = await observer.first(began, (s) => !s.running, 'the end of the run')
		const at = host.feedbacks.get('running').at
		delays.push({ name: 'running: the run ends', fromState: at - ended })
		assert.ok(at - ended < kLatestMs, `${(at - ended).toFixed(1)} ms`)
		assert.equal(host.feedback('nextStandby'), true)
	})

	test('rehearsal and the standing-by cue, where the program has them', async () => {
		const state = await rig.state()
		assert.equal(host.feedback('rehearsal'), state.rehearsal)
		const on = !state.rehearsal
		await measure('rehearsal', () => rig.request('POST', '/api/rehearsal', { on }), (s) => s.rehearsal === on, 'rehearsal', on)
		assert.equal(host.feedback('standingBy'), !!state.standing_by)
		assert.equal(host.variables.get('cue_number'), state.standing_by ? String(state.standing_by.number) : '')
	})

	// Last: the unit goes.
	test('"lost" when the serial line drops', async () => {
		assert.equal(host.feedback('fault'), false)
		const shown = await measure('port lost: the unit killed', () => rig.killUnit(), (s) => s.port_state === 'lost', 'lost', true)
		assert.ok(shown)
		assert.equal(host.feedback('fault'), true)
		assert.equal(host.variables.get('port_state'), 'lost')
		assert.equal(host.status.status, 'unknown_warning')
		assert.match(host.status.message, /port .* is lost/)
	})
})
