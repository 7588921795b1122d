'use strict'
// Each action, pressed through the module as Companion loads it, against
// the real kinewipe on the virtual unit: what reaches the unit, byte for
// byte, and what the program's state then says. The requests that later
// versions of the program add are checked on the way through a tap: the
// exact request, and what the module says when the program answers 404.

const { describe, test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const { Rig } = require('./support/rig')
const { connected_host } = require('./support/companion_host')
const { program_suite } = require('./support/program_suite')
const { Tap } = require('./support/tap')
const { packet, inputs, standby } = require('./support/packets')

describe('each action on the line', () => {
	const suite = program_suite()
	let rig
	let host
	before(() => ({ rig, host } = suite))

	// In this order: each starts from the state the one before left.
	const cases = [
		{ name: 'LINE A input 3', action: 'line', options: { line: 'a', input: 3 }, packets: inputs(3, 2), state: { line_a: 3 } },
		{ name: 'LINE B input 1', action: 'line', options: { line: 'b', input: 1 }, packets: inputs(3, 1), state: { line_b: 1 } },
		{ name: 'standby', action: 'standby', packets: standby(3, 1), state: { next: 'start' } },
		// A choice of motion or scroll value sends nothing until start.
		{ name: 'motion 12', action: 'motion', options: { motion: 12 }, packets: [], state: { motion: 12 } },
		{
			name: 'rotation shape 15',
			action: 'scroll',
			options: { scroll: 'rotation_shape', value: 15 },
			packets: [],
			state: { scroll: { rotation_shape: 15 } },
		},
		{ name: 'random size 60', action: 'scroll', options: { scroll: 'random_size', value: 60 }, packets: [], state: { scroll: { random_size: 60 } } },
	]
	for (const c of cases)
		test(c.name, async () => {
			const from = rig.packets().length
			await host.press(c.action, c.options)
			assert.deepEqual(await rig.settled(from), c.packets)
			const state = await rig.state()
			for (const [field, value] of Object.entries(c.state))
				if (typeof value === 'object') for (const [k, v] of Object.entries(value)) assert.equal(state[field][k], v, `${field}.${k}`)
				else assert.equal(state[field], value, field)
		})

	let wholeRun = 0
	test('start runs the chosen motion', async () => {
		const from = rig.packets().length
		await host.press('start')
		const run = await rig.settled(from, 400)
		wholeRun = run.length
		// Motion 12 opens on its pattern, number 20 of the unit's table, and every run ends on the unit's own transition.
		assert.equal(run[0], packet.pattern(0x02, 0x02))
		assert.equal(run.at(-1), packet.transition(2))
		assert.ok(run.length > 40, `a whole run of motion 12 is ${run.length} packets`)
		assert.equal((await rig.state()).running, false)
	})

	test('STOP ends a run early, on its closing packet', async () => {
		const from = rig.packets().length
		await host.press('start')
		while (rig.packets().length < from + 10) await new Promise((resolve) => setTimeout(resolve, 10))
		await host.press('stop')
		const run = await rig.settled(from, 400)
		assert.ok(run.length < wholeRun - 5, `${run.length} packets against ${wholeRun} for a whole run`)
		assert.equal(run.at(-1), packet.transition(2))
		assert.equal((await rig.state()).running, false)
	})

	test('an option that makes no request sends nothing and says so', async () => {
		const from = rig.packets().length
		const logged = host.logs.length
		await host.press('motion', { motion: '../standby' })
		await host.press('line', { line: 'c', input: 1 })
		assert.deepEqual(await rig.settled(from), [])
		const said = host.logs.slice(logged).map((l) => l.message)
		assert.equal(said.filter((m) => m.includes('nothing sent')).length, 2, said.join('\n'))
	})
})

describe('the requests later versions of the program add', () => {
	let rig
	let tap
	let host
	before(async () => {
		rig = await Rig.start()
		tap = await Tap.start(rig.port)
		host = await connected_host(tap.port)
	})
	after(async () => {
		await host?.stop()
		await tap?.close()
		await rig?.stop()
	})

	const cases = [
		{ action: 'go', request: { method: 'POST', path: '/api/go', body: '' }, said: 'no GO and back' },
		{ action: 'back', request: { method: 'POST', path: '/api/back', body: '' }, said: 'no GO and back' },
		{ action: 'cue', options: { number: '1.5' }, request: { method: 'POST', path: '/api/cue/1.5/go', body: '' }, said: 'no cues' },
		{ action: 'cue', options: { number: 'Act 2/3' }, request: { method: 'POST', path: '/api/cue/Act%202%2F3/go', body: '' }, said: 'no cues' },
		{ action: 'rehearsal', options: { mode: 'on' }, request: { method: 'POST', path: '/api/rehearsal', body: '{"on":true}' }, said: 'no rehearsal' },
		{ action: 'rehearsal', options: { mode: 'off' }, request: { method: 'POST', path: '/api/rehearsal', body: '{"on":false}' }, said: 'no rehearsal' },
	]
	for (const c of cases)
		test(`${c.action} ${JSON.stringify(c.options ?? {})}`, async () => {
			const from = tap.requests.length
			const logged = host.logs.length
			const packets = rig.packets().length
			await host.press(c.action, c.options)
			const [sent, ...more] = await tap.posts(from)
			assert.deepEqual(more, [])
			const { status, ...request } = sent
			assert.deepEqual(request, c.request)
			const said = host.logs.slice(logged).map((l) => l.message)
			// This program has every route: a 404 is its own word on the request.
			assert.ok(!said.some((m) => m.includes('older than the module')), said.join('\n'))
			if (status === 404) {
				assert.ok(said.some((m) => m.includes(`POST ${c.request.path} (404)`)), said.join('\n'))
				assert.deepEqual(await rig.settled(packets), [])
			}
			assert.equal(host.status.status, 'ok')
		})

	test('a program older than the route is told apart from a refusal', async () => {
		tap.older = [/^\/api\/(go|rehearsal)$/]
		try {
			for (const c of cases.filter((c) => ['go', 'rehearsal'].includes(c.action)).slice(0, 2)) {
				const logged = host.logs.length
				const from = tap.requests.length
				await host.press(c.action, c.options)
				await tap.posts(from)
				const said = host.logs.slice(logged).map((l) => l.message)
				assert.ok(said.some((m) => m.includes(c.said) && m.includes('older than the module')), said.join('\n'))
			}
		} finally {
			tap.older = []
		}
	})

	test('a cue number from a variable', async () => {
		const from = tap.requests.length
		await host.press('cue', { number: '$(kinewipe:motion)' })
		const paths = (await tap.posts(from)).map((r) => r.path)
		assert.deepEqual(paths, [`/api/cue/${(await rig.state()).motion}/go`])
	})
})
