'use strict'
// The connection: it comes back by itself when the program restarts, waits
// longer and longer between tries, and says why it cannot connect: nothing
// listens, a token is needed or does not match, or what answers is not
// Kinewipe. The token never shows in anything the module writes.

const { describe, test, before, after } = require('node:test')
const assert = require('node:assert/strict')
const net = require('node:net')
const http = require('node:http')
const { WebSocketServer } = require('ws')
const { Rig, sleep } = require('./support/rig')
const { CompanionHost } = require('./support/companion_host')
const { program_suite } = require('./support/program_suite')
const { inputs } = require('./support/packets')

const kToken = 'Zq7-companion-token-41c'

async function free_port() {
	const server = net.createServer()
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
	const { port } = server.address()
	await new Promise((resolve) => server.close(resolve))
	return port
}

async function listening(server) {
	await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve))
	return server.address().port
}

// A host for one test, stopped at its end whatever happens.
async function host_for(t, port, token = '') {
	const host = await CompanionHost.start({ config: { host: '127.0.0.1', port }, secrets: { token } })
	t.after(() => host.stop())
	return host
}

const failed = (host) => host.status && !['ok', 'connecting'].includes(host.status.status)

describe('a restart of the program', () => {
	const suite = program_suite()
	let rig
	let host
	before(() => ({ rig, host } = suite))

	test('is noticed, and recovered without a hand', async () => {
		await host.watch('noProgram', 'port_state', { state: 'no program' })
		await host.watch('fault', 'port_state', { state: 'fault' })
		await host.watch('motion12', 'motion', { motion: 12 })
		await rig.request('POST', '/api/motion/12')
		await host.until(() => host.feedback('motion12') === true, 'motion 12')

		await rig.stopPanel()
		await host.until(() => host.feedback('noProgram') === true, '"no program"')
		assert.equal(host.feedback('motion12'), false)
		assert.equal(host.feedback('fault'), true)
		assert.equal(host.variables.get('port_state'), 'no program')
		assert.equal(host.variables.get('motion'), '')
		assert.notEqual(host.status.status, 'ok')

		await sleep(1500) // a few refused tries
		const restarted = performance.now()
		await rig.startPanel()
		const back = await host.until(() => host.status.status === 'ok' && host.variables.get('port_state') === 'open', 'the program back', 10000)
		console.log(`restart recovered ${(back - restarted).toFixed(0)} ms after the program was listening again`)
		const state = await rig.state()
		assert.equal(host.variables.get('motion'), String(state.motion))
		assert.equal(host.feedback('motion12'), state.motion === 12)
		assert.equal(host.feedback('noProgram'), false)
		assert.equal(host.feedback('fault'), false)

		const from = rig.packets().length
		await host.press('line', { line: 'a', input: 2 })
		assert.deepEqual(await rig.settled(from), inputs(2, state.line_b))
	})
})

describe('why it cannot connect', () => {
	test('nothing listens: refused', async (t) => {
		const port = await free_port()
		const host = await host_for(t, port)
		await host.until(() => failed(host), 'a failure')
		assert.equal(host.status.status, 'connection_failure')
		assert.match(host.status.message, new RegExp(`refused: nothing listens on 127\\.0\\.0\\.1:${port}`))
	})

	describe('a program that wants a token', () => {
		let rig
		before(async () => {
			rig = await Rig.start({ token: kToken })
		})
		after(async () => rig?.stop())

		const cases = [
			{ name: 'none given', token: '', status: 'authentication_failure', message: 'a token is needed' },
			{ name: 'a wrong one', token: `${kToken}x`, status: 'authentication_failure', message: 'the token does not match' },
			{ name: 'the right one', token: kToken, status: 'ok', message: null },
		]
		for (const c of cases)
			test(c.name, async (t) => {
				const host = await host_for(t, rig.port, c.token)
				await host.until(() => failed(host) || host.variables.get('port_state') === 'open', 'an outcome')
				assert.deepEqual(host.status, { status: c.status, message: c.message })
				if (c.status === 'ok') {
					// Requests carry it too.
					const from = rig.packets().length
					await host.press('line', { line: 'b', input: 3 })
					assert.deepEqual(await rig.settled(from), inputs(1, 3))
				}
				await host.stop()
				const written = [host.output, ...host.logs.map((l) => l.message), ...host.statuses.map((s) => s.message)].join('\n')
				assert.ok(!written.includes(kToken), 'the token was written')
			})
	})

	describe('something else answers', () => {
		const servers = []
		after(async () => {
			for (const server of servers) await new Promise((resolve) => server.close(resolve))
		})
		const web_server = (answer) => {
			const server = http.createServer(answer)
			servers.push(server)
			return listening(server)
		}
		const cases = [
			{
				name: 'a web server without the route',
				start: () => web_server((_, res) => res.writeHead(404, { 'Content-Type': 'text/html' }).end('<h1>Not Found</h1>')),
			},
			{
				name: 'a JSON API of another kind',
				start: () => web_server((_, res) => res.writeHead(400, { 'Content-Type': 'application/json' }).end('{"error":"bad"}')),
			},
			{
				name: 'a WebSocket that sends other JSON',
				start: async () => {
					const server = http.createServer()
					servers.push(server)
					new WebSocketServer({ server }).on('connection', (socket) => socket.send('{"hello":"world","version":2}'))
					return listening(server)
				},
			},
		]
		for (const c of cases)
			test(c.name, async (t) => {
				const host = await host_for(t, await c.start())
				await host.until(() => failed(host), 'a failure')
				assert.equal(host.status.status, 'connection_failure')
				assert.match(host.status.message, /^not Kinewipe: 127\.0\.0\.1:\d+ answers, but not with Kinewipe's state$/)
			})
	})

	test('tries again with growing pauses, not in a loop', async (t) => {
		let tries = 0
		const server = net.createServer((socket) => {
			tries += 1
			socket.destroy()
		})
		t.after(() => new Promise((resolve) => server.close(resolve)))
		const host = await host_for(t, await listening(server))
		await host.until(() => failed(host), 'a failure')
		const counted = tries
		await sleep(4000)
		// Pauses of 0.5, 1, 2 and 4 s: at most four more tries in 4 s.
		const more = tries - counted
		assert.ok(more >= 2 && more <= 4, `${more} tries in 4 s`)
		// The same cause is said once, not at every try.
		assert.match(host.status.message, /reset the connection/)
		assert.equal(host.logs.filter((l) => l.message.includes(host.status.message)).length, 1)
	})
})
